// The byte stream of one print pass: blank-line rules of the three print modes, the withheld
// CR at column 0, the 80-column wrap, 60 lines a page with imitated form feeds, the header's
// allowance, line numbers, the filter and the box translation, page ranges, chunked reading,
// the progress window and the message for a file that cannot be opened. Every stream case
// runs on both builds, which print the same bytes when the printer is well.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "machine/bios/keyCodes.h"
#include "print/printRun.h"

namespace qm::test {
namespace {

// A std::string, not a literal, so that a literal before it can be joined with +; two plain
// literals cannot be added.
const std::string ff = "\f";

// One row of the table: the file's bytes, the settings to print them with, and what the printer
// must then have received. `what` goes to onBothBuilds with the row.
struct StreamCase {
    const char* what;
    // Held as std::string because some rows contain a NUL byte, which would end a C string early.
    std::string content;
    PassSetup setup;
    // The whole stream, compared byte for byte, so the form feed that closes a file read to its
    // end is part of it.
    std::string expected;
};

PassSetup mode(uint8_t m) {
    PassSetup s;
    s.printMode = m;
    return s;
}
// With imitation on, a form feed goes out as the 60th line completes. A file that ends exactly
// there therefore shows two in a row: the page's and the closing one.
PassSetup imitating() {
    PassSetup s;
    s.imitateSkip = 1;
    return s;
}
// With the filter off, control characters such as ESC and NUL reach the printer. The form feed is
// the exception: the rows below expect it dropped either way.
PassSetup unfiltered(uint8_t m = 1) {
    PassSetup s;
    s.filterControls = 0;
    s.printMode = m;
    return s;
}
PassSetup userBoxes() {
    PassSetup s;
    s.userBoxGraphics = 1;
    return s;
}
PassSetup imitatingMode(uint8_t m) {
    PassSetup s = imitating();
    s.printMode = m;
    return s;
}
// User box graphics whose replacement for letters and symbols (the last class) is `b`.
PassSetup otherBoxCharIs(uint8_t b, uint8_t filter) {
    PassSetup s = userBoxes();
    s.filterControls = filter;
    // `b` is captured by value because the hook runs only after this function has returned, when
    // the parameter is gone.
    s.more = [b](Program& p) { p.settings.userBoxChars[11] = b; };
    return s;
}

// Three empty lines between two lines of text: mode 1 keeps all three, mode 2 one, mode 3 none.
const std::string threeEmpty = "text\r\n\r\n\r\n\r\nmore\r\n";
// The four lengths lie on both sides of the 80-column wrap. The rows repeat them so that the
// counted lines come to exactly 60 where a page must end: 30 x 2 for 80 and 160 characters, 20 x 3
// for 161. A wrong count would move or remove the imitated form feed.
const std::string a80 = std::string(80, 'a') + "\r\n";
const std::string a79 = std::string(79, 'a') + "\r\n";
const std::string a160 = std::string(160, 'a') + "\r\n";
const std::string a161 = std::string(161, 'a') + "\r\n";

// Objects at namespace scope are initialized in the order they are defined, so `ff` and the
// a-strings must stay above this table. The rows with a NUL give their length, 9, because a string
// built from the bare literal would stop at the NUL. A row with {} uses the defaults of PassSetup.
const StreamCase streamCases[] = {
    {"an empty file sends one form feed", "", {}, ff},
    {"a form feed in the file is dropped and ends no page", "a\fb\r\n" + repeat("x\r\n", 59), imitating(),
     "ab\r\n" + repeat("x\r\n", 59) + ff + ff},
    {"60 lines with imitation: a form feed after the 60th, another at the end", repeat("x\r\n", 60), imitating(),
     repeat("x\r\n", 60) + ff + ff},
    {"59 lines with imitation: only the closing form feed", repeat("x\r\n", 59), imitating(),
     repeat("x\r\n", 59) + ff},
    {"without imitation a full page sends nothing extra", repeat("x\r\n", 60), {}, repeat("x\r\n", 60) + ff},
    {"80 characters and CR LF count two lines (30 such lines fill a page)", repeat(a80, 30), imitating(),
     repeat(a80, 30) + ff + ff},
    {"79 characters and CR LF count one line", repeat(a79, 30), imitating(), repeat(a79, 30) + ff},
    {"160 characters and CR LF count two lines: the LF is the wrapping byte", repeat(a160, 30), imitating(),
     repeat(a160, 30) + ff + ff},
    {"161 characters and CR LF count three lines", repeat(a161, 20), imitating(), repeat(a161, 20) + ff + ff},
    {"the 81st character wraps to column 0, so the CR after it is withheld",
     std::string(81, 'a') + "\r\nb\r\n",
     {},
     std::string(81, 'a') + "\nb\r\n" + ff},
    {"mode 3: a dropped line feed counts no line", repeat("x\r\n\r\n", 60), imitatingMode(3),
     repeat("x\r\n", 60) + ff + ff},
    {"mode 2: the one blank line left counts", repeat("x\r\n\r\n\r\n", 30), imitatingMode(2),
     repeat("x\r\n\n", 30) + ff + ff},
    {"mode 1: an empty line sends its LF only", threeEmpty, mode(1), "text\r\n\n\n\nmore\r\n" + ff},
    {"mode 2: one blank line is left", threeEmpty, mode(2), "text\r\n\nmore\r\n" + ff},
    {"mode 3: no blank line is left", threeEmpty, mode(3), "text\r\nmore\r\n" + ff},
    {"mode 2 with LF-only lines", "a\n\n\n\nb\n", mode(2), "a\n\nb\n" + ff},
    {"mode 3: a run of 300 blank lines lets none through", "a\n" + std::string(300, '\n') + "b\n", mode(3),
     "a\nb\n" + ff},
    {"mode 2: a run of 300 blank lines leaves one", "a\n" + std::string(300, '\n') + "b\n", mode(2),
     "a\n\nb\n" + ff},
    {"mode 3: a line of spaces is blank; its spaces and CR still go", "a\r\n   \r\nb\r\n", mode(3),
     "a\r\n   \rb\r\n" + ff},
    {"mode 3: a TAB-only line is not blank", "a\r\n\t\r\n\r\nb\r\n", mode(3), "a\r\n\t\r\nb\r\n" + ff},
    {"mode 2: a TAB-only line is not blank", "a\r\n\t\r\n\r\n\r\nb\r\n", mode(2), "a\r\n\t\r\n\nb\r\n" + ff},
    {"mode 3: a control character the filter drops leaves the run", "a\r\n\a\r\n\r\nb\r\n", mode(3),
     "a\r\nb\r\n" + ff},
    {"mode 3: with the filter off a control character ends the run", "a\r\n\a\r\n\r\nb\r\n", unfiltered(3),
     "a\r\n\a\r\nb\r\n" + ff},
    // clang-format would put each of two adjacent literals on a line of its own: these end
    // hex escapes inside one row's bytes.
    // clang-format off
    {"filter on: ESC and NUL dropped, TAB passes", std::string("a\x1b" "E\0b\tc\r\n", 9), {},
     "aEb\tc\r\n" + ff},
    {"filter off: ESC and NUL reach the printer", std::string("a\x1b" "E\0b\tc\r\n", 9),
     unfiltered(), std::string("a\x1b" "E\0b\tc\r\n", 9) + ff},
    // clang-format on
    {"filter off: an escape sequence counts as columns", repeat("\x1b" + a79, 30),
     [] {
         // Both settings are needed: the filter must let the ESC through, and imitation makes the
         // line count visible. ESC plus 79 letters fill 80 columns, so each line counts two and 30
         // of them fill the page.
         PassSetup s = unfiltered();
         s.imitateSkip = 1;
         return s;
     }(),
     repeat("\x1b" + a79, 30) + ff + ff},
    {"filter on: a form feed is dropped", "a\f\r\n", {}, "a\r\n" + ff},
    {"filter off: a form feed is dropped too", "a\f\r\n", unfiltered(), "a\r\n" + ff},
    {"IBM box graphics: bytes from 7Fh up go unchanged",
     "\xda\xc4\xc2\xbf\xb3\xba\x82\x7f\xff\r\n",
     {},
     "\xda\xc4\xc2\xbf\xb3\xba\x82\x7f\xff\r\n" + ff},
    {"user box graphics: frame characters and the rest replaced", "\xda\xc4\xc2\xbf\xb3\xba\x82\x7f\xff\r\n",
     userBoxes(), "+-++||###\r\n" + ff},
    // clang-format off
    {"a replacement of ESC is dropped by the filter after the translation", "a\x82" "b\r\n",
     otherBoxCharIs(0x1B, 1), "ab\r\n" + ff},
    {"a replacement of ESC reaches the printer with the filter off", "a\x82" "b\r\n",
     otherBoxCharIs(0x1B, 0), "a\x1b" "b\r\n" + ff},
    {"a replacement of form feed is dropped like one from the file", "a\x82" "b\r\n",
     otherBoxCharIs(0x0C, 0), "ab\r\n" + ff},
    // clang-format on
    {"a CR inside a line is sent, one at column 0 is withheld", "ab\rcd\r\n\rx\r\n", {}, "ab\rcd\r\nx\r\n" + ff},
};

TEST(PrintStream, CasesOnBothBuilds) {
    for (const StreamCase& c : streamCases) {
        // The pass uses the machine and the setup handed to the lambda, not c.setup. The checks
        // are EXPECTs, so a failing row does not keep the later ones from running.
        onBothBuilds(c.what, c.setup, [&](TestMachine& t, const PassSetup& s) {
            PassOutcome out;
            EXPECT_EQ(printPass(t, c.content, s, &out), c.expected);
            // None of the rows sets a page range, so the end of the file is what ends the pass.
            EXPECT_EQ(out.result, PassResult::endOfFile);
        });
    }
}

// The header's six lines, as the header tests check them byte by byte; here only their size
// and place matter.
constexpr size_t headerBytes = 5 * 80 + 2;

TEST(PrintStream, HeaderPageHolds55LinesAndLaterPages60) {
    for (Build b : bothBuilds) {
        SCOPED_TRACE(buildName(b));
        TestMachine t;
        PassSetup s;
        s.build = b;
        s.headerOff = 0;
        s.imitateSkip = 1;
        PassOutcome out;
        // 130 lines split as 55 below the header, 60 on page 2 and 15 on page 3, which is why the
        // pass must end on page 3.
        std::string text = numberedLines(1, 130);
        std::string got = printPass(t, text, s, &out);
        // Must stop the test on failure: substr throws when its start lies past the end of the
        // string.
        ASSERT_GT(got.size(), headerBytes);
        // The top frame line is 1 + 15 + 1 + 60 + 1 = 78 characters, and CR LF makes it 80 bytes.
        // Five such lines and a bare CR LF give headerBytes, 402.
        EXPECT_EQ(got.substr(0, 80),
                  "\xda" + std::string(15, '\xc4') + "\xc2" + std::string(60, '\xc4') + "\xbf\r\n");
        EXPECT_EQ(got.substr(headerBytes - 2, 2), "\r\n") << "the empty sixth line";
        EXPECT_EQ(got.substr(headerBytes),
                  numberedLines(1, 55) + ff + numberedLines(56, 115) + ff + numberedLines(116, 130) + ff);
        EXPECT_EQ(out.pageNumber, 3);
    }
}

// The page counter of a pass goes on past 65,536 pages, and the progress window shows a page
// past its five digits as 99999.
TEST(PrintStream, PagesPast65536AreCountedOn) {
    struct Case {
        int fullPages;
        uint32_t endPage;
        // A full last page already moves the counter on, so the end page is one more than the full
        // pages although no text follows. 65537 still fits the five digits; 100001 does not, so
        // only the display stops at 99999 while the outcome keeps the true number.
        const char* shown;
    } cases[] = {{65536, 65537, "65537"}, {100000, 100001, "99999"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fullPages);
        TestMachine t;
        PassOutcome out;
        // A bare LF is the shortest line, one byte, so 100000 pages need 6,000,000 bytes of text.
        // The default setup has to let blank lines through, or they would not be counted.
        printPass(t, std::string(size_t(k.fullPages) * 60, '\n'), PassSetup{}, &out);
        EXPECT_EQ(out.result, PassResult::endOfFile);
        EXPECT_EQ(out.pageNumber, k.endPage);
        // Columns 30 to 34 hold the page digits, right after " PAGE # : " in columns 20 to 29.
        EXPECT_EQ(t.rowText(2).substr(30, 5), k.shown);
    }
}

TEST(PrintStream, EmptyFileWithHeaderAndLineNumbers) {
    TestMachine t;
    PassSetup s;
    s.headerOff = 0;
    s.lineNumbers = 1;
    std::string got = printPass(t, "", s);
    // The 7 bytes are the six of the number "    1 " and the closing form feed. Even an empty file
    // gets the number of its first line.
    ASSERT_EQ(got.size(), headerBytes + 7);
    EXPECT_EQ(got.substr(headerBytes), "    1 " + ff);
}

TEST(PrintStream, LineNumbers) {
    struct Case {
        const char* what;
        std::string content;
        PassSetup setup;
        std::string expected;
    };
    // The number goes out at the start of a line, before it is known whether text follows. Each
    // expected stream thus ends with one number more than the file has lines, then the form feed.
    PassSetup numbered;
    numbered.lineNumbers = 1;
    PassSetup numberedMode3 = numbered;
    numberedMode3.printMode = 3;
    const Case cases[] = {
        {"each line after a line feed, none for a wrapped continuation", "ab\r\n" + a80 + "c\r\n", numbered,
         "    1 ab\r\n    2 " + a80 + "    3 c\r\n    4 " + ff},
        {"dropped blank lines get no number", "a\r\n\r\n\r\nb\r\n", numberedMode3,
         "    1 a\r\n    2 b\r\n    3 " + ff},
        {"mode 2: the blank line left gets its number, the dropped ones none", "a\r\n\r\n\r\n\r\nb\r\n",
         [&] {
             // The lambda is called on the spot and changes its own copy, so `numbered` stays as
             // it is for the other rows.
             PassSetup s = numbered;
             s.printMode = 2;
             return s;
         }(),
         "    1 a\r\n    2 \n    3 b\r\n    4 " + ff},
        {"the number does not count as columns", repeat(a79, 60),
         [&] {
             PassSetup s = numbered;
             s.imitateSkip = 1;
             return s;
         }(),
         [&] {
             std::string e;
             // Five digits, a space and the terminating NUL take 7 bytes, so 8 are enough.
             char n[8];
             for (int i = 1; i <= 60; ++i) {
                 snprintf(n, sizeof n, "%5d ", i);
                 e += n + a79;
             }
             return e + ff + "   61 " + ff;  // the page end comes before the next number
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine t;
        EXPECT_EQ(printPass(t, c.content, c.setup), c.expected);
    }
}

// 65536 lines read in three chunks: the number after 65535 is 0, printed as blanks, and
// counting goes on from 1.
TEST(PrintStream, LineNumbersWrapAt16Bits) {
    TestMachine t;
    PassSetup s;
    s.lineNumbers = 1;
    std::string got = printPass(t, repeat("x\n", 65536), s);
    std::string expected;
    // A line takes 8 bytes, six for the number and two for "x" and LF, so the reserve covers 65537
    // numbers and the form feed without growing.
    expected.reserve(8 * 65538);
    char n[8];
    // Runs one past the 65536 lines because the last LF is still followed by a number, here 1,
    // with no text after it.
    for (unsigned i = 1; i <= 65537; ++i) {
        // Keeps the low 16 bits: 65535 stays, 65536 becomes 0 and 65537 becomes 1.
        unsigned shown = i & 0xFFFF;
        if (shown == 0) expected += "      ";
        else {
            snprintf(n, sizeof n, "%5u ", shown);
            expected += n;
        }
        if (i <= 65536) expected += "x\n";
    }
    expected += ff;
    ASSERT_EQ(got.size(), expected.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, over 500,000 bytes
    // each, on a mismatch.
    EXPECT_TRUE(got == expected);
    // Pins the wrap itself: 65535, then six blanks, then 1.
    EXPECT_NE(got.find("65535 x\n      x\n    1 "), std::string::npos);
}

// In the first case 45998 letters and CR LF fill the first 46000 bytes exactly, so the three empty
// lines open the second chunk. They are recognized as blank, and cut to one, only if the pass
// remembers across the read that a line has just ended.
TEST(PrintStream, ChunkBordersChangeNothing) {
    struct Case {
        const char* what;
        std::string content;
        PassSetup setup;
        std::string expected;
    };
    // A blank run and an 80-column line across the border at 46000.
    std::string across = std::string(45998, 'a') + "\r\n\r\n\r\n\r\n" + std::string(76, 'b') + "\r\n";
    std::string exactly = repeat("x\n", 23000);  // one full chunk, then a read of nothing
    const Case cases[] = {
        {"a blank run across the border, mode 2", across, mode(2),
         std::string(45998, 'a') + "\r\n\n" + std::string(76, 'b') + "\r\n" + ff},
        {"a file of exactly one chunk", exactly, {}, exactly + ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine t;
        EXPECT_TRUE(printPass(t, c.content, c.setup) == c.expected);
    }
}

// Pages before the start page are counted but not sent; the header still goes out at the top.
TEST(PrintStream, PageRanges) {
    struct Case {
        const char* what;
        PassSetup setup;
        int lines;
        std::string expected;  // after the header when it is on
        PassResult result;
    };
    // A last page of 0 means no upper limit: pageRangeMode stays off and the pass runs from
    // `first` to the end of the file. Note that headerOff is 0 when the header is wanted.
    auto range = [](uint16_t first, uint16_t last, uint8_t headerOff, uint8_t numbers = 0) {
        PassSetup s;
        s.imitateSkip = 1;
        s.headerOff = headerOff;
        s.lineNumbers = numbers;
        s.startPage = first;
        s.lastPage = last;
        s.pageRangeMode = last != 0;
        return s;
    };
    const Case cases[] = {
        {"from page 3 with the header: 54 lines on the first sheet, below the header", range(3, 0, 0), 200,
         numberedLines(116, 169) + ff + numberedLines(170, 200) + ff, PassResult::endOfFile},
        {"from page 3 without the header", range(3, 0, 1), 200,
         numberedLines(121, 180) + ff + numberedLines(181, 200) + ff, PassResult::endOfFile},
        {"range 3 to 3: only page 3 and its form feed", range(3, 3, 1), 300, numberedLines(121, 180) + ff,
         PassResult::rangeComplete},
        {"range 1 to 2 with the header", range(1, 2, 0), 300,
         numberedLines(1, 55) + ff + numberedLines(56, 115) + ff, PassResult::rangeComplete},
        {"a start page past the end: nothing but the header", range(9, 9, 0), 100, "", PassResult::endOfFile},
        {"numbers on the first printed page are those of the full printout", range(3, 3, 1, 1), 200,
         [] {
             // Numbers follow the line's place in the file, not the sheet: the two suppressed
             // pages have used up 1 to 120.
             std::string e;
             char n[8];
             for (int i = 121; i <= 180; ++i) {
                 snprintf(n, sizeof n, "%5d ", i);
                 e += n + numberedLines(i, i);
             }
             return e + ff;  // the range ends before line 181's number
         }(),
         PassResult::rangeComplete},
        {"with the header, line 1's number is counted, not sent, on a suppressed page", range(3, 3, 0, 1), 200,
         [] {
             // As above with the header's allowance: numbers start at 116, and the sheet ends
             // after 54 lines, at 169.
             std::string e;
             char n[8];
             for (int i = 116; i <= 169; ++i) {
                 snprintf(n, sizeof n, "%5d ", i);
                 e += n + numberedLines(i, i);
             }
             return e + ff;
         }(),
         PassResult::rangeComplete},
        {"range 1 to 1 without imitation: the page and no form feed at all",
         [&] {
             // The form feed between pages comes from imitation and the closing one from the end
             // of the file. A range that completes without imitation meets neither.
             PassSetup s = range(1, 1, 1);
             s.imitateSkip = 0;
             return s;
         }(),
         100, numberedLines(1, 60), PassResult::rangeComplete},
    };
    for (const Case& c : cases) {
        onBothBuilds(c.what, c.setup, [&](TestMachine& t, const PassSetup& s) {
            PassOutcome out;
            std::string got = printPass(t, numberedLines(1, c.lines), s, &out);
            // For the start page past the end, the stream is the header alone. substr from exactly
            // the end is allowed and gives "", the expected text.
            size_t skip = s.headerOff == 0 ? headerBytes : 0;
            ASSERT_GE(got.size(), skip);
            if (skip) {
                // The cast is needed where char is signed: 0xDA would otherwise read as a negative
                // number and never be equal.
                EXPECT_EQ(uint8_t(got[0]), 0xDA) << "the header comes first";
            }
            EXPECT_EQ(got.substr(skip), c.expected);
            EXPECT_EQ(out.result, c.result);
        });
    }
}

// Keys typed before the pass, an Esc among them, are emptied away: the pass runs to its end.
TEST(PrintStream, KeysWaitingBeforeThePassAreEmptied) {
    TestMachine t;
    PassSetup s;
    s.more = [](Program& p) {
        // Two of them, so that taking just one key from the buffer would leave an Esc to interrupt
        // the pass.
        p.m.pushKey(key::esc);
        p.m.pushKey(key::esc);
    };
    PassOutcome out;
    EXPECT_EQ(printPass(t, "a\r\n", s, &out), "a\r\n" + ff);
    EXPECT_EQ(out.result, PassResult::endOfFile);
}

TEST(PrintProgress, WindowNamesTheFileAndCountsPages) {
    TestMachine t;
    PassSetup s;
    // Being constexpr, it can be read in the hook below without a capture.
    constexpr uint8_t before = 0x1E;
    s.more = [](Program& p) {  // a screen in another colour: the window covers only its area
        setWindow(p, 0, 0, 79, 24);
        p.screen.textAttr = before;
        clearWindow(p);
    };
    PassOutcome out;
    // 125 lines are two full pages and five lines more, so the window must end on page 00003.
    printPass(t, repeat("x\r\n", 125), s, &out);
    EXPECT_EQ(t.rowText(2).substr(1, 78), " TEXT.TXT" + std::string(10, ' ') + " PAGE # : 00003" +
                                              std::string(10, ' ') + " Printing.. Press [Esc] to abort  ");
    // The attributes are checked at two opposite corners, row 1 column 1 and row 3 column 78. The
    // cells just outside, in columns 0 and 79 and rows 0 and 4, must keep the old colour.
    const uint8_t hilite = defaultSettings().hiliteColour;
    EXPECT_EQ(t.attrAt(2, 30), hilite);
    EXPECT_EQ(t.attrAt(1, 1), hilite);
    EXPECT_EQ(t.attrAt(3, 78), hilite);
    for (int row : {1, 2, 3}) {
        EXPECT_EQ(t.attrAt(row, 0), before) << row;
        EXPECT_EQ(t.attrAt(row, 79), before) << row;
    }
    EXPECT_EQ(t.attrAt(0, 1), before);
    EXPECT_EQ(t.attrAt(4, 78), before);
}

TEST(PrintProgress, AFileThatCannotBeOpened) {
    for (Build b : bothBuilds) {
        SCOPED_TRACE(buildName(b));
        TestMachine t;
        PassSetup s;
        s.build = b;
        s.name = "MISSING.TXT";
        PassOutcome out;
        uint64_t beepsBefore = t.beeps();
        // startPass rather than printPass, because the pass cannot finish by itself here: it stops
        // at the message until a key comes. `out` holds the result only after that.
        startPass(t, s, out);
        ASSERT_FALSE(t.ended()) << "waits for a key";
        EXPECT_EQ(t.rowText(2).substr(1, 13), " MISSING.TXT ");
        EXPECT_EQ(t.rowText(3).substr(1, 30), " File not found!  Press a key ");
        EXPECT_EQ(t.attrAt(3, 2), 0x40);
        EXPECT_EQ(t.attrAt(1, 78), 0x40);
        // The count is taken relative to the start, so beeps made while the machine was set up do
        // not matter.
        EXPECT_EQ(t.beeps(), beepsBefore + 1);
        t.press("x");
        ASSERT_TRUE(t.ended());
        EXPECT_EQ(out.result, PassResult::openFailed);
        // A file that was never opened sends nothing, not even the form feed an empty file gets.
        EXPECT_EQ(t.printed(), "");
    }
}

}  // namespace
}  // namespace qm::test
