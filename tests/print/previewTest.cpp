// The page-count preview: the pages a file gives in each print mode under the engine's rules
// (header allowance, wraps, blank-line thinning, form feeds and the filter), a file that
// cannot be opened, the window's colour and closing from the list and the print menu, and
// Esc during a long count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "machine/bios/keyCodes.h"
#include "print/listWithSettings.h"
#include "print/print.h"
#include "support/keyNames.h"

namespace qm::test {
namespace {

const SettingsBlock& c = colours();

// The count shown on the row of print mode 1, 2 or 3 (columns 45 to 49), without blanks.
std::string shownCount(const TestMachine& t, int mode) {
    std::string s = textAt(t, 17 + mode, 45, 5);
    return s.substr(s.find_first_not_of(' '));
}

bool previewOpen(const TestMachine& t) {
    return textAt(t, 16, 13, 17) == " In print mode   " && textAt(t, 18, 50, 9) == " page(s).";
}

// One key closes a preview whose counts have ended.
bool closePreview(TestMachine& t, const char* key = "space") {
    t.press(key);
    return !previewOpen(t);
}

// Lines of 44 characters and CR LF: a chunk of the count's 46,000 bytes holds 1,000 of them.
std::string chunkLines(int chunks) { return repeat(std::string(44, 'x') + "\r\n", 1000 * chunks); }

// Pushes `keyName` at the program's first input poll once the preview window stands, while
// the program runs on from the key that opened it.
void pressDuringCount(TestMachine& t, const char* opener, const char* keyName) {
    t.machine().pushKey(*biosKeyFromName(opener));
    const uint16_t word = *biosKeyFromName(keyName);
    t.duringPolls([&t, word](Machine& m) {
        if (!previewOpen(t)) return true;
        m.pushKey(word);
        return false;
    });
}

TEST(Preview, CountsPagesInEachModeByThePrintRules) {
    const std::string line = "text\r\n";
    struct Case {
        const char* what;
        std::string content;
        bool headerOn;
        const char* pages[3];
    } cases[] = {
        {"120 lines, no header", repeat(line, 120), false, {"3", "3", "3"}},
        {"119 lines, no header", repeat(line, 119), false, {"2", "2", "2"}},
        {"55 lines under a header", repeat(line, 55), true, {"2", "2", "2"}},
        {"54 lines under a header", repeat(line, 54), true, {"1", "1", "1"}},
        {"80 characters and CR LF count two lines",
         repeat(std::string(80, 'x') + "\r\n", 30),
         false,
         {"2", "2", "2"}},
        {"79 characters and CR LF count one", repeat(std::string(79, 'x') + "\r\n", 30), false, {"1", "1", "1"}},
        {"blank runs thinned in modes 2 and 3", repeat("a\r\n" + repeat("\r\n", 9), 30), false, {"6", "2", "1"}},
        {"LF-only blank runs too", repeat("a\n" + repeat("  \n", 9), 30), false, {"6", "2", "1"}},
        {"form feeds neither print nor end a page", repeat("a\x0c\r\n", 59), false, {"1", "1", "1"}},
        {"control characters filtered, not counted",
         repeat(std::string(79, '\x1b') + "ab\r\n", 60),
         false,
         {"2", "2", "2"}},
        {"an empty file", "", true, {"1", "1", "1"}},
        // Line feeds alone are lines of their own in mode 1 and one blank run in modes 2 and 3.
        {"65,536 full pages: the count goes on past 65,536",
         std::string(65536 * 60, '\n'),
         false,
         {"65537", "1", "1"}},
        {"100,001 pages show as 99999", std::string(100000 * 60, '\n'), false, {"99999", "1", "1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestMachine t;
        t.writeFile("A.TXT", k.content);
        startWith(t, [&](SettingsBlock& b) { b.headerOff = k.headerOn ? 0 : 1; });
        t.press("Alt-P");
        ASSERT_TRUE(previewOpen(t));
        for (int mode = 1; mode <= 3; ++mode) EXPECT_EQ(shownCount(t, mode), k.pages[mode - 1]);
        EXPECT_TRUE(closePreview(t));
    }
}

TEST(Preview, WindowTextAndColoursFromTheListAndFromThePrintMenu) {
    TestMachine t;
    t.writeFile("A.TXT", "x\r\n");
    startWith(t);
    std::string list = screenCells(t);
    t.press("Alt-P");
    EXPECT_EQ(textAt(t, 16, 1, 5), "A.TXT");
    EXPECT_EQ(textAt(t, 16, 13, 50), " In print mode   \xba                 will print     ");
    EXPECT_EQ(t.rowText(17).substr(1, 78), std::string(78, '\xcd'));
    for (int mode = 1; mode <= 3; ++mode) {
        std::string row = std::string(23, ' ') + char('0' + mode) + "     \xba" + std::string(18, ' ') +
                          "1 page(s). ";
        EXPECT_EQ(textAt(t, 17 + mode, 1, int(row.size())), row);
    }
    EXPECT_EQ(t.charAt(15, 0), 0xC9) << "framed";
    EXPECT_EQ(t.attrAt(18, 10), c.todayColour);
    // From the list only the right button closes it.
    t.click(19, 30, 0);
    EXPECT_TRUE(previewOpen(t));
    t.click(19, 30, 1);
    EXPECT_FALSE(previewOpen(t));
    EXPECT_TRUE(screenCells(t) == list) << "the list screen as it was";

    t.type("p");
    std::string menu = screenCells(t);
    t.press("Alt-P");
    ASSERT_TRUE(previewOpen(t));
    EXPECT_EQ(t.attrAt(18, 10), c.hiliteColour);
    t.click(19, 30, 0);  // any button; the click acts no further in the menu
    EXPECT_FALSE(previewOpen(t));
    EXPECT_TRUE(screenCells(t) == menu) << "the menu as it was";
    for (int i = 0; i < 4; ++i) t.press("Down");  // item 5
    menu = screenCells(t);
    t.press("Enter");
    EXPECT_TRUE(previewOpen(t));
    EXPECT_TRUE(closePreview(t, "x"));
    EXPECT_TRUE(screenCells(t) == menu) << "the menu as it was";
    EXPECT_EQ(openMenu(t), 2);
}

TEST(Preview, AFileThatCannotBeOpenedShowsOnePageInEveryMode) {
    TestMachine t;
    t.writeFile("GONE.TXT", repeat("x\r\n", 500));
    startWith(t);
    std::filesystem::remove(t.root() / "GONE.TXT");
    t.press("Alt-P");
    ASSERT_TRUE(previewOpen(t));
    for (int mode = 1; mode <= 3; ++mode) EXPECT_EQ(shownCount(t, mode), "1");
}

TEST(Preview, EscDuringALongCount) {
    {
        SCOPED_TRACE("from the list: the window closes at once");
        TestMachine t;
        t.writeFile("LONG.TXT", chunkLines(4));
        startWith(t);
        std::string list = screenCells(t);
        pressDuringCount(t, "Alt-P", "Esc");
        EXPECT_FALSE(previewOpen(t));
        EXPECT_TRUE(screenCells(t) == list) << "the list screen as it was";
    }
    {
        SCOPED_TRACE("from the print menu: only that mode's count ends");
        TestMachine t;
        t.writeFile("LONG.TXT", chunkLines(4));
        startWith(t, [](SettingsBlock& b) { b.headerOff = 1; });
        t.type("p");
        pressDuringCount(t, "Alt-P", "Esc");
        ASSERT_TRUE(previewOpen(t)) << "the preview waits for a key";
        EXPECT_EQ(shownCount(t, 1), "1") << "mode 1 stopped at its first read";
        EXPECT_EQ(shownCount(t, 2), "67");
        EXPECT_EQ(shownCount(t, 3), "67");
        t.press("Esc");
        EXPECT_FALSE(previewOpen(t));
        EXPECT_EQ(openMenu(t), 2);
    }
}

// Chunks of the file that change nothing on screen are counted on without a stop: the counts
// stand complete when the window first waits, and the first key after them closes it.
TEST(Preview, ChunksThatChangeNothingOnScreenAreCountedToTheEnd) {
    struct Case {
        const char* what;
        std::string content;
        bool headerOn;
        const char* pages;
    } cases[] = {
        {"46,001 bytes: a second chunk of one byte", chunkLines(1) + "x", true, "17"},
        {"28 lines of 80 characters and CR LF", repeat(std::string(80, 'x') + "\r\n", 28), false, "1"},
        {"552,000 bytes the filter drops", std::string(552000, '\x01'), true, "1"},
    };
    for (const Case& k : cases) {
        for (bool fromMenu : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.what << (fromMenu ? ", from the print menu" : ", from the list"));
            TestMachine t;
            t.writeFile("A.TXT", k.content);
            startWith(t, [&](SettingsBlock& b) { b.headerOff = k.headerOn ? 0 : 1; });
            if (fromMenu) t.type("p");
            const std::string before = screenCells(t);
            t.press("Alt-P");
            ASSERT_TRUE(previewOpen(t));
            for (int mode = 1; mode <= 3; ++mode) EXPECT_EQ(shownCount(t, mode), k.pages) << mode;
            EXPECT_TRUE(closePreview(t, "x"));
            EXPECT_TRUE(screenCells(t) == before) << "the screen as it was";
        }
    }
}

// The final wait asks the press counters: a press during the counts closes the preview once
// they end (from the list the right button's; from the print menu the left or the right
// one's, not the middle one's alone), and the press that opened it does not.
TEST(Preview, APressDuringTheCountClosesItOnceTheCountsEnd) {
    struct Case {
        bool fromMenu;
        int button;
        bool closes;
    } cases[] = {
        {false, 1, true}, {false, 0, false}, {true, 0, true}, {true, 1, true}, {true, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.fromMenu ? "print menu" : "list") << ", button " << k.button);
        TestMachine t;
        t.writeFile("LONG.TXT", chunkLines(3));
        startWith(t);
        if (k.fromMenu) t.type("p");
        t.machine().pushKey(*biosKeyFromName("Alt-P"));
        const auto bit = uint16_t(1u << k.button);
        t.duringPolls([&t, bit](Machine& m) {
            if (!previewOpen(t) || shownCount(t, 1) == "1") return true;  // in mode 1's count
            m.mouse().hostButtons(bit);  // pressed and let go while the count runs
            m.mouse().hostButtons(0);
            return false;
        });
        EXPECT_EQ(previewOpen(t), !k.closes);
    }
    {
        SCOPED_TRACE("opened by a click on the print menu's item");
        TestMachine t;
        t.writeFile("A.TXT", chunkLines(1));
        startWith(t);
        t.type("p");
        t.click(16, 20);  // item 5, Alt-P Preview
        EXPECT_TRUE(previewOpen(t));
        t.click(19, 30);
        EXPECT_FALSE(previewOpen(t));
        EXPECT_EQ(openMenu(t), 2);
    }
}

// The count's rules byte by byte, as the print engine takes them without sending: the page
// count of `text` in print `mode`.
uint32_t pagesByteByByte(const std::string& text, int mode, bool filter, bool header) {
    uint32_t page = 1, line = header ? 5 : 0, column = 0, blank = 0;
    for (char ch : text) {
        const auto b = uint8_t(ch);
        if (b == 0x0C) continue;
        if (mode != 1) {
            if (b == '\n') {
                column = 0;
                blank = std::min(blank + 1, 255u);
                if (blank > (mode == 2 ? 2u : 1u)) continue;
            }
            if (b != '\r' && b != '\n' && b != ' ') blank = 0;
        }
        if (filter && b < 0x20 && b != '\t' && b != '\n' && b != '\r') continue;
        if (b == '\n' || ++column > 80) {
            column = 0;
            if (++line == 60) {
                line = 0;
                ++page;
            }
        }
    }
    return page;
}

// Text of every shape the count takes in large steps: lines of any length (wrapping once or
// many times, across the count's blocks and its 46,000-byte chunks), runs of blank lines of
// CRs, LFs and spaces, and controls, form feeds and upper-half bytes among them.
std::string mixedText(std::mt19937& rng, size_t bytes) {
    static const char pieces[] = "abc  \t\x1b\x0c\x00\x82\xc4\r";
    std::string text;
    while (text.size() < bytes) {
        switch (rng() % 6) {
        case 0: text += std::string(rng() % 4, ' ') + "\r\n"; break;
        case 1: text += std::string(1 + rng() % 6, '\n'); break;
        case 2: text += std::string(rng() % 400, char('a' + rng() % 26)) + "\r\n"; break;
        default:
            for (unsigned n = rng() % 120; n > 0; --n) text += pieces[rng() % (sizeof pieces - 1)];
            text += rng() % 2 ? "\r\n" : "\n";
        }
    }
    return text;
}

TEST(Preview, LargeCountsAgreeWithTheRulesByteByByte) {
    std::mt19937 rng(4711);
    for (int round = 0; round < 4; ++round) {
        const std::string text = mixedText(rng, round == 0 ? 3000 : 150000);
        for (bool filter : {true, false})
            for (bool header : {true, false}) {
                SCOPED_TRACE("round " + std::to_string(round) + (filter ? ", filter" : "") +
                             (header ? ", header" : ""));
                TestMachine t;
                t.writeFile("A.TXT", text);
                uint32_t counted[3] = {};
                runOnProgram(t, Build::biosPrinter, [&](Program& p) {
                    p.settings.filterControls = filter ? 1 : 0;
                    p.settings.headerOff = header ? 0 : 1;
                    std::strcpy(p.print.currentFileName, "A.TXT");
                    for (uint8_t mode = 1; mode <= 3; ++mode) counted[mode - 1] = countPages(p, mode);
                });
                ASSERT_TRUE(t.ended());
                for (int mode = 1; mode <= 3; ++mode)
                    EXPECT_EQ(counted[mode - 1], pagesByteByByte(text, mode, filter, header)) << "mode " << mode;
            }
    }
}

}  // namespace
}  // namespace qm::test
