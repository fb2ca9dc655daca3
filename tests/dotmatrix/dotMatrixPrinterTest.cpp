// The virtual dot-matrix printer: how the byte stream of a print job lands on fanfold forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dotmatrix/dotMatrixPrinter.h"

namespace qm::test {
namespace {

struct Pages final : PageSink {
    std::vector<PrintedPage> pages;
    void page(const PrintedPage& p) override { pages.push_back(p); }
    // The characters of one line of a page (by its top), in the order struck.
    std::string line(size_t page, int y) const {
        std::string s;
        for (const PrintedChar& c : pages.at(page).chars)
            if (c.y == y) s += char(c.ch);
        return s;
    }
};

const std::string defaultStart = "\x1b@\x1b" "CB\x1bN\x06";  // initialize, 66 lines, skip 6
const std::string imitateStart = "\x1b@\x1b" "CB\x1bO";      // skip released
const std::string endCode = "\x1b@";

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

Pages print(const std::string& stream) {
    Pages sink;
    DotMatrixPrinter printer(sink);
    printer.feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    printer.finish();
    return sink;
}

TEST(DotMatrixPrinter, PageBreaksOfTheSkipAndOfImitatedFormFeedsAgree) {
    struct Case { const char* what; std::string stream; size_t pages; size_t linesOnLast; };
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
        ASSERT_EQ(p.pages.size(), c.pages);
        size_t count = 0;
        for (const PrintedChar& ch : p.pages.back().chars) count += ch.x == 0;
        EXPECT_EQ(count, c.linesOnLast) << "lines begin at the left margin";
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
        Pages p = print("\x1b@" + c.pitch + std::string(size_t(c.fits), 'x') + "yz\r\n");
        ASSERT_EQ(p.pages.size(), 1u);
        EXPECT_EQ(p.line(0, 0), std::string(size_t(c.fits), 'x'));
        EXPECT_EQ(p.line(0, 36), "yz") << "the next characters go on the next line";
        EXPECT_EQ(p.pages[0].chars[1].x, c.width);
    }
}

TEST(DotMatrixPrinter, EscapeSequencesAreTakenWithTheirParameters) {
    struct Case { const char* what; std::string stream; std::string printed; };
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
        Pages p = print(c.stream);
        std::string all;
        for (const PrintedChar& ch : p.pages.at(0).chars) all += char(ch.ch);
        EXPECT_EQ(all, c.printed);
    }
    EXPECT_EQ(print("\x1b" "C\x30" "A").pages[0].formLength, 0x30 * 36);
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
    for (const auto& [what, codes] : ignored) {
        SCOPED_TRACE(what);
        Pages p = print("\x1b" "C\x30" + codes + "A\nB");
        ASSERT_EQ(p.pages.size(), 1u);
        EXPECT_EQ(p.pages[0].formLength, 0x30 * 36);
        EXPECT_EQ(p.pages[0].chars.size(), 2u);
    }
}

TEST(DotMatrixPrinter, HorizontalAndVerticalMotion) {
    // Tabs every 8 characters; a backspace strikes over; CR returns; line spacing 1/8 inch.
    Pages p = print("\tA\x08" "B\rC\x1b" "0\nD\x1b" "2\nE");
    ASSERT_EQ(p.pages.size(), 1u);
    const auto& c = p.pages[0].chars;
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].x, 96);
    EXPECT_EQ(c[1].x, 96) << "backspace";
    EXPECT_EQ(c[2].x, 0);
    EXPECT_EQ(c[3].y, 27) << "1/8 inch";
    EXPECT_EQ(c[3].x, 12) << "LF keeps the column";
    EXPECT_EQ(c[4].y, 27 + 36);
    // Styles are carried with each character.
    Pages s = print("\x1b" "EA\x1b" "FB\x1bnC\x1bx0D");
    ASSERT_EQ(s.pages[0].chars.size(), 4u);
    EXPECT_EQ(s.pages[0].chars[0].style, printStyle::emphasised);
    EXPECT_EQ(s.pages[0].chars[1].style, 0);
    EXPECT_EQ(s.pages[0].chars[2].style, printStyle::nlq);
    EXPECT_EQ(s.pages[0].chars[3].style, 0);
}

TEST(DotMatrixPrinter, AJobEndsWithAnInitializeAfterOutput) {
    Pages sink;
    DotMatrixPrinter printer(sink);
    auto feed = [&](const std::string& s) {
        printer.feed(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    feed("\x1b@");
    EXPECT_FALSE(printer.initializedAfterOutput()) << "the start of a job";
    feed("\x1b" "CB\x1bN\x06text\r\n\x0c\x1b");
    EXPECT_FALSE(printer.initializedAfterOutput()) << "half an escape sequence";
    feed("@");
    EXPECT_TRUE(printer.initializedAfterOutput());
    EXPECT_EQ(printer.finish(), 1);
    feed("\x1b@more");
    EXPECT_FALSE(printer.initializedAfterOutput());
}

} // namespace
} // namespace qm::test
