// The virtual dot-matrix printer: how the byte stream of a print job lands on fanfold forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "dotmatrix/dotMatrixPrinter.h"

namespace qm::test {
namespace {
// The byte streams below end hex escapes with adjacent literals, which clang-format would put
// one to a line: the file keeps the layout it was written in.
// clang-format off

// The forms printed, their parts put together.
struct Pages final : PageSink {
    std::vector<PrintedPage> pages;
    // Counts calls of page(), so a form delivered in three parts adds three here and one to pages.
    size_t parts = 0;
    // True while the part received last announced a continuation.
    bool inPart = false;
    void page(const PrintedPage& p) override {
        ++parts;
        // A continuation gives up its characters alone; the form length and the rest stay as the
        // first part had them.
        if (inPart) pages.back().chars.insert(pages.back().chars.end(), p.chars.begin(), p.chars.end());
        else pages.push_back(p);
        inPart = p.continues;
    }
    // The characters of one line of a page (by its top), in the order struck, as IBM bytes.
    std::string line(size_t page, int y) const {
        // The match on y is exact, in 1/216 inch: with the usual spacing the second line is y 36,
        // not 1. A page that was not printed makes at() throw.
        std::string s;
        for (const PrintedChar& c : pages.at(page).chars)
            if (c.y == y) s += ibm(c.ch);
        return s;
    }
    // ASCII passes unchanged; above it the character is mapped back to its code page 437 byte, or
    // to '?' if it has none.
    static char ibm(char32_t ch) { return ch < 0x80 ? char(ch) : char(cp437FromUnicode(ch).value_or('?')); }
    // The mark of a character printed once in the job, and the page it is on.
    const PrintedChar* find(char32_t ch, size_t& page) const {
        // The caller's `page` is the loop counter itself, so it holds the index on success and
        // pages.size() when nothing is found. The pointer returned points into pages and lasts as
        // long as they are left unchanged.
        for (page = 0; page < pages.size(); ++page)
            for (const PrintedChar& c : pages[page].chars)
                if (c.ch == ch) return &c;
        return nullptr;
    }
};

const std::string defaultStart = "\x1b@\x1b" "CB\x1bN\x06";  // initialize, 66 lines, skip 6
const std::string imitateStart = "\x1b@\x1b" "CB\x1bO";      // skip released
const std::string endCode = "\x1b@";

// Numbering starts at 1, so lines(2) is "line1", "line2", each ended by CR LF.
std::string lines(int count, const std::string& text = "line") {
    std::string s;
    for (int i = 0; i < count; ++i) s += text + std::to_string(i + 1) + "\r\n";
    return s;
}

std::string page60FormFeeds(int count) {  // as the engine sends imitated page ends
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += "line" + std::to_string(i + 1) + "\r\n";
        if ((i + 1) % 60 == 0) s += "\x0c";
    }
    return s;
}

// Runs a stream through a fresh printer, so no setting carries over between calls. finish() is
// needed for streams that end without a form feed: it brings out the form still in the printer and
// any text held back.
Pages print(const std::string& stream, PrinterCharset charset = PrinterCharset::automatic) {
    Pages sink;
    DotMatrixPrinter printer(sink, {charset, PrinterPaper::fanfold});
    printer.feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    printer.finish();
    return sink;
}

TEST(DotMatrixPrinter, PageBreaksOfTheSkipAndOfImitatedFormFeedsAgree) {
    struct Case { const char* what; std::string stream; size_t pages; size_t linesOnLast; };
    // 60 printed lines and the 6 skipped fill the 66 of a form. The form feed after a full form,
    // whether the skip or another form feed ended it, must not add a blank one, while a form feed
    // on a job with nothing printed still yields a page.
    const Case cases[] = {
        {"60 lines fill one form", defaultStart + lines(60) + "\x0c" + endCode, 1, 60},
        {"61 lines: the skip starts a second", defaultStart + lines(61) + "\x0c" + endCode, 2, 1},
        {"120 lines", defaultStart + lines(120) + "\x0c" + endCode, 2, 60},
        {"imitated: 60 lines", imitateStart + page60FormFeeds(60) + "\x0c" + endCode, 1, 60},
        {"imitated: 61 lines", imitateStart + page60FormFeeds(61) + "\x0c" + endCode, 2, 1},
        {"imitated: 120 lines", imitateStart + page60FormFeeds(120) + "\x0c" + endCode, 2, 60},
        {"no skip, no form feeds: 66 lines a form", imitateStart + lines(67), 2, 1},
        {"nothing printed still gives a blank form", defaultStart + "\x0c" + endCode, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pages p = print(c.stream);
        // Has to stop the test on a mismatch, as back() below needs at least one page.
        ASSERT_EQ(p.pages.size(), c.pages);
        size_t count = 0;
        // Each line has one character at x 0, so counting those counts the lines.
        for (const PrintedChar& ch : p.pages.back().chars) count += ch.x == 0;
        EXPECT_EQ(count, c.linesOnLast) << "lines begin at the left margin";
        // 66 lines of 36/216 inch are 2376 units, 11 inches.
        EXPECT_EQ(p.pages.back().formLength, 66 * 36);
    }
    // The second form of 61 lines begins at its top with line 61.
    EXPECT_EQ(print(defaultStart + lines(61) + "\x0c").line(1, 0), "line61");
}

TEST(DotMatrixPrinter, LinesWrapAtTheRightMarginOfThePitch) {
    struct Case { const char* what; std::string pitch; int fits; int width; };
    const Case cases[] = {
        {"pica", "\x1bP", 80, 12},
        {"elite", "\x1bM", 96, 10},
        {"compressed by ESC SI", "\x1b\x0f", 137, 7},
        {"compressed by SI", "\x0f", 137, 7},
        {"SI then DC2 is pica again", "\x0f\x12", 80, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the line to its last column and adds two characters, which must wrap without any
        // line feed in the stream.
        Pages p = print("\x1b@" + c.pitch + std::string(size_t(c.fits), 'x') + "yz\r\n");
        ASSERT_EQ(p.pages.size(), 1u);
        EXPECT_EQ(p.line(0, 0), std::string(size_t(c.fits), 'x'));
        EXPECT_EQ(p.line(0, 36), "yz") << "the next characters go on the next line";
        // The first character stands at 0, so the position of the second is the width of one.
        EXPECT_EQ(p.pages[0].chars[1].x, c.width);
    }
}

TEST(DotMatrixPrinter, EscapeSequencesAreTakenWithTheirParameters) {
    struct Case { const char* what; std::string stream; std::string printed; };
    // A parameter taken wrongly would show up as extra or missing text around the "A". Streams
    // with a NUL inside give their length, since the literal would otherwise end there: the inch
    // form length is ESC, C, 0, 12 and "A", 5 bytes. Counts are low byte first, so 03 00 takes
    // three data bytes, and ESC * with 2 columns of 3 bytes takes six.
    const Case cases[] = {
        {"form length in lines", "\x1b" "C\x30" "A", "A"},
        {"form length in inches", std::string("\x1b" "C\x00\x0c" "A", 5), "A"},
        {"bit image with 3 columns", std::string("\x1bK\x03\x00" "abc", 7) + "A", "A"},
        {"ESC * with 2 columns of 3 bytes", std::string("\x1b*\x27\x02\x00" "abcdef", 11) + "A", "A"},
        {"extended command", std::string("\x1b(x\x02\x00" "ab", 7) + "A", "A"},
        {"unknown command", "\x1bzA", "A"},
        {"underline on and off", "\x1b-1A\x1b-0B", "AB"},
        {"master select", "\x1b!\x08" "A", "A"},
        {"tab stops ended by NUL", std::string("\x1b" "D\x04\x08\x00", 5) + "A", "A"},
        {"bell, NUL, DEL and DC3 print nothing", std::string("\x07\x00\x7f\x13", 4) + "A", "A"},
        {"IBM characters print", "\xc9\xcd\xbb", "\xc9\xcd\xbb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The IBM set is fixed here so that the box characters map back to the bytes sent.
        Pages p = print(c.stream, PrinterCharset::ibm);
        std::string all;
        for (const PrintedChar& ch : p.pages.at(0).chars) all += Pages::ibm(ch.ch);
        EXPECT_EQ(all, c.printed);
    }
    // 0x30 is 48 lines of 36 units, 1728 in all.
    EXPECT_EQ(print("\x1b" "C\x30" "A").pages[0].formLength, 0x30 * 36);
    // A zero after ESC C makes the next byte inches: 12 * 216 is 2592.
    EXPECT_EQ(print(std::string("\x1b" "C\x00\x0c" "A", 5)).pages[0].formLength, 12 * 216);
    // Lengths out of the printer's range (1-127 lines, at most 22 inches), and a length of
    // lines that are no distance apart, leave the form as it was.
    const std::pair<const char*, std::string> ignored[] = {
        {"128 lines", "\x1b" "C\x80"},
        {"127 lines of 1/4 inch", "\x1b" "3\x36\x1b" "C\x7f\x1b" "2"},
        {"23 inches", std::string("\x1b" "C\x00\x17", 4)},
        {"0 inches", std::string("\x1b" "C\x00\x00", 4)},
        {"lines of no spacing", std::string("\x1b" "3\x00\x1b" "C\x05\x1b" "2", 8)},
    };
    // Each code comes after a valid length of 48 lines, which must survive it. The quarter-inch
    // case sets 54 units a line, and 127 * 54 is 6858, beyond the 4752 units of 22 inches. The
    // cases that change the spacing end with ESC 2, so "B" is again an ordinary line below "A" on
    // the same form.
    for (const auto& [what, codes] : ignored) {
        SCOPED_TRACE(what);
        Pages p = print("\x1b" "C\x30" + codes + "A\nB");
        ASSERT_EQ(p.pages.size(), 1u);
        EXPECT_EQ(p.pages[0].formLength, 0x30 * 36);
        EXPECT_EQ(p.pages[0].chars.size(), 2u);
    }
}

// Each control code and escape sequence as the printer's reference gives it: where the next
// character lands (1/120 inch across from the left margin, 1/216 inch down from the top of
// form), how wide it is, and on which form.
TEST(DotMatrixPrinter, ControlCodesMoveThePrintPositionAsTheReferenceSays) {
    // Position, width and form expected for the "X" of each stream; cases that leave out the page
    // expect the first form.
    struct Case { const char* what; std::string codes; int x, y, width; size_t page = 0; };
    const Case cases[] = {
        {"LF feeds a line and returns to the left margin", "AB\nX", 0, 36, 12},
        {"CR returns without feeding", "AB\rX", 0, 0, 12},
        {"CR LF", "AB\r\nX", 0, 36, 12},
        {"LF returns to a left margin set by ESC l", "\x1bl\x05" "AB\nX", 60, 36, 12},
        {"FF: the top of the next form", "AB\x0cX", 0, 0, 12, 1},
        {"VT with no tabs ever set is a line feed", "AB\x0bX", 0, 36, 12},
        {"VT to the tab set by ESC B in lines", std::string("\x1b" "B\x03\x06\x00", 6) + "AB\x0bX", 0, 108, 12},
        {"VT to the second tab", std::string("\x1b" "B\x03\x06\x00", 6) + "\x0b" "A\x0bX", 0, 216, 12},
        {"VT with every tab cleared is a carriage return", std::string("AB\x1b" "B\x00", 5) + "\x0bX", 0, 0, 12},
        {"VT past the last tab: the next form", std::string("\x1b" "B\x02\x00", 5) + "\n\n\nA\x0bX", 0, 0, 12, 1},
        {"HT: every 8 characters of pica", "A\tX", 96, 0, 12},
        {"HT: pica tabs in condensed print too", "\x0f" "A\tX", 96, 0, 7},
        {"HT: tabs go with the left margin", "\x1bl\x05\tX", 156, 0, 12},
        {"HT to a stop of ESC D", std::string("\x1b" "D\x04\x0a\x00", 5) + "\tX", 48, 0, 12},
        {"HT to the second stop of ESC D", std::string("\x1b" "D\x04\x0a\x00", 5) + "\t\tX", 120, 0, 12},
        {"ESC D: a stop below the last ends the list", std::string("\x1b" "D\x0a\x04\x00", 5) + "\t\tX", 120, 0, 12},
        {"HT past the right margin is ignored", "\x1bQ\x0a\t\tX", 96, 0, 12},
        {"BS goes back one character", "AB\x08X", 12, 0, 12},
        {"BS never goes past the left margin", "\x08X", 0, 0, 12},
        {"BS goes back a double-wide character", "\x0e" "AB\x08X", 24, 0, 24},
        {"SO: double width", "\x0e" "AX", 24, 0, 24},
        {"SO ends at LF", "\x0e" "A\nX", 0, 36, 12},
        {"SO ends at CR", "\x0e" "A\rX", 0, 0, 12},
        {"SO ends at DC4", "\x0e" "A\x14X", 24, 0, 12},
        {"SO ends at ESC W 0", "\x0e" "A\x1bW0X", 24, 0, 12},
        {"ESC W 1: double width until ESC W 0", "\x1bW1A\nX", 0, 36, 24},
        {"SI: condensed, 17.1 a inch", "\x0f" "AX", 7, 0, 7},
        {"DC2 ends condensed", "\x0f\x12X", 0, 0, 12},
        {"ESC P: pica, 10 an inch", "\x1bM\x1bP" "AX", 12, 0, 12},
        {"ESC M: elite, 12 an inch", "\x1bM" "AX", 10, 0, 10},
        {"ESC M and SI: 20 an inch", "\x1bM\x0f" "AX", 6, 0, 6},
        {"ESC g: 15 an inch", "\x1bg" "AX", 8, 0, 8},
        {"ESC ! 1: elite", "\x1b!\x01" "AX", 10, 0, 10},
        {"ESC ! 4: condensed", "\x1b!\x04" "AX", 7, 0, 7},
        {"ESC ! 32: double width", "\x1b!\x20" "AX", 24, 0, 24},
        {"ESC 0: lines of 1/8 inch", "\x1b" "0A\nX", 0, 27, 12},
        {"ESC 1: lines of 7/72 inch", "\x1b" "1A\nX", 0, 21, 12},
        {"ESC 2: lines of 1/6 inch", "\x1b" "0\x1b" "2A\nX", 0, 36, 12},
        {"ESC 3: lines of n/216 inch", "\x1b" "3\x30" "A\nX", 0, 48, 12},
        {"ESC A: lines of n/72 inch", "\x1b" "A\x0a" "A\nX", 0, 30, 12},
        {"ESC J feeds n/216 inch and keeps the column", "AB\x1bJ\x24X", 24, 36, 12},
        {"ESC $: 1/60 inch from the left margin", std::string("A\x1b$\x0a\x00", 5) + "X", 20, 0, 12},
        {"ESC \\: back 1/120 inch steps", "AB\x1b\\\xf4\xffX", 12, 0, 12},
        {"a full line wraps to the next", std::string(80, 'A') + "X", 0, 36, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pages p = print("\x1b@" + c.codes);
        size_t page = 0;
        // find stops at the first "X" in the job, so a new case must contain exactly one.
        const PrintedChar* x = p.find(U'X', page);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->x, c.x);
        EXPECT_EQ(x->y, c.y);
        EXPECT_EQ(x->width, c.width);
        EXPECT_EQ(page, c.page);
    }
    // Styles are carried with each character.
    Pages s = print("\x1b" "EA\x1b" "FB\x1bnC\x1bx0D\x1b" "GE\x1b" "4F\x1b-1G");
    ASSERT_EQ(s.pages[0].chars.size(), 7u);
    // One entry for each letter A to G. Emphasis and letter quality are switched off again before
    // B and D, but double-strike stays on from E, so F adds italic to it and G adds underline to
    // both.
    const uint8_t styles[] = {printStyle::emphasised, 0, printStyle::nlq, 0, printStyle::doubleStrike,
                              printStyle::doubleStrike | printStyle::italic,
                              printStyle::doubleStrike | printStyle::italic | printStyle::underline};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(s.pages[0].chars[i].style, styles[i]) << i;
}

// Striking a cell again darkens it and adds nothing: memory and the page's marks stay as they
// are however often the head goes over the same line.
TEST(DotMatrixPrinter, OverprintingTheSameCellsAddsNoMarks) {
    std::string overstruck;
    // The backspace returns the head to the same cell, so all 100000 strikes fall on one mark,
    // whose count must stop at 255 instead of wrapping round.
    for (int i = 0; i < 100000; ++i) overstruck += "A\b";
    Pages once = print(overstruck);
    ASSERT_EQ(once.pages.size(), 1u);
    ASSERT_EQ(once.pages[0].chars.size(), 1u);
    EXPECT_EQ(once.pages[0].chars[0].strikes, 255) << "counted up to its most";

    std::string sameLine;
    // The carriage return without a line feed keeps every pass on one line; the passes differ in
    // the digit alone.
    for (int i = 0; i < 20000; ++i) sameLine += "line " + std::to_string(i % 10) + " of text\r";
    Pages lines = print(sameLine);
    ASSERT_EQ(lines.pages.size(), 1u);
    EXPECT_EQ(lines.pages[0].chars.size(), std::string("line 0 of text").size() + 9) << "one mark per digit";
    // Marks keep the order in which they were first struck, so the first pass comes whole before
    // the nine later digits.
    EXPECT_EQ(lines.line(0, 0).substr(0, 14), "line 0 of text");

    // Underlining by backspace and underscore strikes two characters in one cell.
    Pages under = print("A\b_");
    // Marks merge when both cell and character agree; "A" and "_" share a cell but stay two marks,
    // each struck once.
    ASSERT_EQ(under.pages[0].chars.size(), 2u);
    EXPECT_EQ(under.pages[0].chars[0].strikes, 1);
}

// A form with more marks than a part holds reaches the sink in parts, every mark once.
TEST(DotMatrixPrinter, AFormOfManyMarksComesInParts) {
    std::string stream = "\x1b" "3\x01";  // lines 1/216 inch apart: 66 lines on a form of 1/3 inch
    std::string line(80, 'x');
    for (int i = 0; i < 60; ++i) {
        // Moves the whole line on by one letter, from z back to a: the first line sent is all "y",
        // the third all "a".
        for (char& c : line) c = char('a' + (c - 'a' + 1) % 26);
        stream += line + "\r\n";
    }
    std::string many("\x1b" "C\x00\x16", 4);  // a form of 22 inches
    // 20 rounds of 60 lines, each one unit lower than the last, come to 1200 units, well inside
    // the 4752 of the form. No two lines share a height, so no marks merge.
    for (int i = 0; i < 20; ++i) many += stream;
    Pages p = print(many);
    size_t marks = 0;
    for (const PrintedPage& page : p.pages) marks += page.chars.size();
    // 96000 characters sent, so 96000 marks: fewer would mean a loss between parts, more a part
    // delivered twice.
    EXPECT_EQ(marks, 20u * 60 * 80);
    EXPECT_EQ(p.pages.size(), 1u);
    // The sink has joined the parts into one page, so the count of calls is what shows that the
    // form was divided.
    EXPECT_GT(p.parts, 1u);
}

// The character set: IBM bytes, UTF-8, or the job's own choice.
TEST(DotMatrixPrinter, TheCharacterSetOfAJob) {
    // Returns the characters of the first form in the order struck. Line ends leave no trace, so
    // the expected texts of several lines run together.
    auto text = [](const std::string& stream, PrinterCharset charset) {
        std::u32string s;
        const Pages p = print(stream, charset);
        for (const PrintedChar& c : p.pages.at(0).chars) s += c.ch;
        return s;
    };
    // Holds sequences of two, three and four bytes, the last of them outside the 16-bit range.
    const std::string utf8 = "Caf\xc3\xa9 \xe2\x80\x94 \xe2\x86\x92 \xe2\x94\x8c\xf0\x9f\x98\x80";
    const std::u32string decoded = U"Caf\u00e9 \u2014 \u2192 \u250c\U0001F600";
    struct Case { const char* what; std::string stream; PrinterCharset charset; std::u32string printed; };
    // The bytes c3 a9 tell the readings apart: one é as UTF-8, the two characters U+251C and
    // U+2310 as IBM. In the automatic set one invalid byte turns its whole line to IBM, even after
    // 3000 letters that wrap over many printed lines, so wrapping does not end a line for this
    // choice. In "each line decides" the lines ended by a line feed and a vertical tab are judged
    // separately: the third is IBM because of its b3, and the text after the tab decodes again.
    const Case cases[] = {
        {"utf8 decodes", utf8, PrinterCharset::utf8, decoded},
        {"auto: valid UTF-8 is decoded", utf8, PrinterCharset::automatic, decoded},
        {"ibm: every byte its IBM character", "Caf\xc3\xa9", PrinterCharset::ibm, U"Caf\u251c\u2310"},
        {"utf8: a stray byte is its IBM character", "Caf\xe9 \xc3\xa9", PrinterCharset::utf8, U"Caf\u0398 \u00e9"},
        {"auto: one stray byte, even at the end of the line, makes the line IBM", utf8 + std::string(3000, 'x') + "\xe9",
         PrinterCharset::automatic,
         U"Caf\u251c\u2310 \u0393\u00c7\u00f6 \u0393\u00e5\u00c6 \u0393\u00f6\u00ee\u2261\u0192\u00ff\u00c7" +
             std::u32string(3000, U'x') + U"\u0398"},
        {"auto: a sequence cut by a control code is no sequence", "Caf\xc3\r\xa9", PrinterCharset::automatic,
         U"Caf\u251c\u2310"},
        {"auto: escape parameters are not text", "Caf\x1b" "3\xa9\xc3\xa9", PrinterCharset::automatic, U"Caf\u00e9"},
        {"auto: ASCII alone", "plain", PrinterCharset::automatic, U"plain"},
        {"auto: each line decides", "\xb3 \x82\r\nCaf\xc3\xa9\n\xb3\xc3\xa9\x0b" "Caf\xc3\xa9", PrinterCharset::automatic,
         U"\u2502 \u00e9Caf\u00e9\u2502\u251c\u2310Caf\u00e9"},
        {"auto: a sequence the job ends inside", "Caf\xc3\xa9\xe2\x80", PrinterCharset::automatic,
         U"Caf\u251c\u2310\u0393\u00c7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(c.stream, c.charset), c.printed);
    }
    // A line longer than a line is held for decides on what came so far.
    std::string longLine = "\xc3\xa9";
    // Carriage returns alone do not end the line, so about 139000 bytes of valid UTF-8 pile up in
    // it before the stray byte. Overprinting keeps the marks few.
    for (int i = 0; i < 10000; ++i) longLine += "text \xe2\x86\x92 " + std::to_string(i) + "\r";
    Pages p = print(longLine + "\xe9");
    size_t page = 0;
    // If the whole line had been held until the stray byte, it would have turned to IBM and no
    // arrow would be found.
    ASSERT_NE(p.find(U'\u2192', page), nullptr);
    EXPECT_NE(p.find(U'\u0398', page), nullptr) << "the stray byte after it, as its IBM character";
    EXPECT_EQ(p.find(U'\u2310', page), nullptr) << "the sequence before it decoded";
}

// clang-format on
}  // namespace
}  // namespace qm::test
