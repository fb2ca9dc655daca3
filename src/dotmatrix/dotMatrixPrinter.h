#pragma once
// A 9-pin dot-matrix printer as far as a text printout needs it: it takes the byte stream a
// program sends to the parallel port, interprets the common ESC/P codes as the printer's
// reference gives them and lays the characters out on fanfold forms, reading the text in the
// IBM character set or as UTF-8 (VirtualPrinterOptions). Forms go to a PageSink (the PDF
// writer, or a test) in parts of a bounded size, so that memory stays flat whatever is printed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dotmatrix/escpParser.h"
#include "dotmatrix/printerOptions.h"
#include "dotmatrix/utf8Decoder.h"

namespace qm {

// Horizontal positions are in 1/120 inch (pica is 12 a character), vertical ones in 1/216
// inch (a 1/6 inch line is 36), the printer's own step sizes.
namespace printerUnits {
constexpr int perInchX = 120;
constexpr int perInchY = 216;
}  // namespace printerUnits

// How a character was struck.
namespace printStyle {
constexpr uint8_t nlq = 0x01, emphasised = 0x02, doubleStrike = 0x04, underline = 0x08, italic = 0x10;
}

struct PrintedChar {
    int32_t x;           // left edge, from the left margin of the form (1/120 inch)
    int32_t y;           // top of the line, from the top of the form (1/216 inch)
    char32_t ch;         // the character, in Unicode
    uint8_t style;       // printStyle bits
    uint8_t width;       // the character's advance (1/120 inch)
    uint8_t lineHeight;  // the line spacing in force (1/216 inch): box lines span it
    uint8_t strikes;     // how often it was struck in the same place (at most 255)
};

// A form, or a part of one: a form with more marks than a part holds comes in several parts,
// all but the last with `continues` set.
struct PrintedPage {
    int32_t formLength = 0;  // 1/216 inch
    bool continues = false;
    std::vector<PrintedChar> chars;
};

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void page(const PrintedPage& page) = 0;
};

class DotMatrixPrinter final : EscpParser::Handler {
public:
    explicit DotMatrixPrinter(PageSink& sink, const VirtualPrinterOptions& options = {});
    ~DotMatrixPrinter();
    DotMatrixPrinter(const DotMatrixPrinter&) = delete;
    DotMatrixPrinter& operator=(const DotMatrixPrinter&) = delete;

    void feed(const uint8_t* data, size_t size);
    void feed(uint8_t byte) { feed(&byte, 1); }
    // The job is over: the form in the printer is ejected if anything is on it, and a job
    // that printed nothing at all still gives one blank form. Then back to power-on state.
    // Returns the job's number of pages.
    int finish();

    // Printable width: 8 inches (80 columns of pica).
    static constexpr int printableWidth = 8 * printerUnits::perInchX;
    // The longest form the printer takes: 22 inches.
    static constexpr int longestForm = 22 * printerUnits::perInchY;
    // The most marks a part of a form holds.
    static constexpr size_t partSize = 1 << 16;

private:
    // What the parser found, as the job's bytes arrive: the character set is decided here.
    void text(const uint8_t* data, size_t size) override;
    void control(uint8_t byte) override;
    void escape(uint8_t command, const std::vector<uint8_t>& params) override;

    // The character set of a line of an automatic job, from its first byte outside ASCII.
    void hold(const uint8_t* data, size_t size);
    void decide(PrinterCharset charset);

    // The printer itself.
    struct Replay;
    void initialize();
    void act(uint8_t byte);                                         // a control code
    void act(uint8_t command, const std::vector<uint8_t>& params);  // an escape sequence
    void print(const uint8_t* text, size_t count);                  // printable bytes
    void printIbm(const uint8_t* text, size_t count);
    void flushSequence();
    void put(char32_t ch);
    void strike(const PrintedChar& c);
    void indexLine();
    void carriageReturn();
    void lineFeed(int amount);
    void formFeed();
    void verticalTab();
    void eject();
    void newLine();
    void sendPart();
    int charWidth() const;
    uint8_t style() const;
    void setMaster(uint8_t bits);

    PageSink& sink_;
    const VirtualPrinterOptions options_;
    EscpParser parser_;

    // The character set: `charset_` while decided; a line of an automatic job is undecided
    // until its first byte outside ASCII, then holds its bytes while they are valid UTF-8.
    PrinterCharset charset_ = PrinterCharset::ibm;
    bool undecided_ = false, holding_ = false;
    Utf8Decoder checker_;
    std::string held_;
    Utf8Decoder decoder_;  // the text of a UTF-8 job, sequences across runs

    PrintedPage page_;
    bool inked_ = false;  // anything but blanks on the form in the printer
    int pagesEjected_ = 0;

    // The line being printed: its marks from lineStart_, the right end of the rightmost, and
    // an index of them by place and character once something strikes inside it.
    size_t lineStart_ = 0;
    int32_t lineRight_ = 0;
    std::vector<uint32_t> lineIndex_;  // open addressing: index into page_.chars + 1; 0 empty
    size_t lineIndexed_ = 0;           // marks from lineStart_ in the index

    // Printer state (ESC @ restores it).
    int x_ = 0, y_ = 0;
    int lineSpacing_ = 36;
    int formLength_ = 66 * 36;
    int skipLength_ = 0;  // skip over perforation: the form's last lines, 1/216 inch
    int leftMargin_ = 0;
    int rightMargin_ = printableWidth;
    int pitch_ = 12;  // 1/120 inch per character: 12 pica, 10 elite, 8 15 cpi
    bool condensed_ = false;
    bool doubleWidth_ = false, doubleWidthLine_ = false;
    bool nlq_ = false, emphasised_ = false, doubleStrike_ = false, underline_ = false, italic_ = false;
    // Of the run of text being printed: nothing in it changes them but a line that wraps.
    uint8_t runStyle_ = 0, runHeight_ = 36, runWidth_ = 12;
    std::vector<int> tabStops_;  // set by ESC D, from the left margin; none: every 8 characters of pica
    bool tabStopsSet_ = false;
    std::vector<int> verticalTabs_;  // set by ESC B, from the top of the form
    bool verticalTabsSet_ = false;   // ESC B since the last initialize
};

}  // namespace qm
