#pragma once
// A 9-pin dot-matrix printer with the IBM character set, as far as a text printout needs it:
// it takes the byte stream a program sends to the parallel port, interprets the common
// ESC/P-style codes and lays the characters out on fanfold forms. Finished forms go to a
// PageSink (the PDF writer, or a test).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// Horizontal positions are in 1/120 inch (pica is 12 a character), vertical ones in 1/216
// inch (a 1/6 inch line is 36), the printer's own step sizes.
namespace printerUnits {
constexpr int perInchX = 120;
constexpr int perInchY = 216;
}

// How a character was struck.
namespace printStyle {
constexpr uint8_t nlq = 0x01, emphasised = 0x02, doubleStrike = 0x04, underline = 0x08,
                  italic = 0x10;
}

struct PrintedChar {
    int32_t x;            // left edge, from the left margin of the form (1/120 inch)
    int32_t y;            // top of the line, from the top of the form (1/216 inch)
    uint8_t ch;           // the IBM character
    uint8_t style;        // printStyle bits
    uint8_t width;        // the character's advance (1/120 inch)
    uint8_t lineHeight;   // the line spacing in force (1/216 inch): box lines span it
};

struct PrintedPage {
    int32_t formLength = 0;  // 1/216 inch
    std::vector<PrintedChar> chars;
};

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void page(const PrintedPage& page) = 0;
};

class DotMatrixPrinter {
public:
    explicit DotMatrixPrinter(PageSink& sink);

    void feed(const uint8_t* data, size_t size);
    void feed(uint8_t byte);
    // The job is over: the form in the printer is ejected if anything is on it, and a job
    // that printed nothing at all still gives one blank form. Then back to power-on state.
    // Returns the job's number of pages.
    int finish();
    // The printer was initialized (ESC @) after it had received anything else: the End code
    // of a print job with the usual codes.
    bool initializedAfterOutput() const { return initAfterOutput_; }

    // Printable width: 8 inches (80 columns of pica).
    static constexpr int printableWidth = 8 * printerUnits::perInchX;
    // The longest form the printer takes: 22 inches.
    static constexpr int longestForm = 22 * printerUnits::perInchY;

private:
    void initialize();
    void control(uint8_t byte);
    void escape(uint8_t command, const std::vector<uint8_t>& params);
    int paramCount(uint8_t command, const std::vector<uint8_t>& params) const;
    void print(const uint8_t* text, size_t count);  // printable characters
    void carriageReturn() { x_ = leftMargin_; }
    void lineFeed(int amount);
    void formFeed();
    void eject();
    int charWidth() const;
    uint8_t style() const;
    void setMaster(uint8_t bits);

    PageSink& sink_;
    PrintedPage page_;
    bool inked_ = false;           // anything but blanks on the form in the printer
    int pagesEjected_ = 0;
    bool jobHasOutput_ = false;    // anything other than an initialize since the job began
    bool initAfterOutput_ = false;

    // Escape parsing.
    bool inEscape_ = false;
    bool haveCommand_ = false;
    uint8_t command_ = 0;
    std::vector<uint8_t> params_;

    // Printer state (ESC @ restores it).
    int x_ = 0, y_ = 0;
    int lineSpacing_ = 36;
    int formLength_ = 66 * 36;
    int skipLength_ = 0;         // skip over perforation: the form's last lines, 1/216 inch
    int leftMargin_ = 0;
    int rightMargin_ = printableWidth;
    int pitch_ = 12;             // 1/120 inch per character: 12 pica, 10 elite, 8 15 cpi
    bool condensed_ = false;
    bool doubleWidth_ = false, doubleWidthLine_ = false;
    bool nlq_ = false, emphasised_ = false, doubleStrike_ = false, underline_ = false,
         italic_ = false;
    std::vector<int> tabStops_;  // set by ESC D; empty: every 8 characters
};

} // namespace qm
