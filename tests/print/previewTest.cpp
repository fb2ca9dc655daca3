// The page-count preview: the pages a file gives in each print mode under the engine's rules
// (header allowance, wraps, blank-line thinning, form feeds and the filter), a file that
// cannot be opened, the window's colour and closing from the list and the print menu, and
// Esc during a long count.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/listWithSettings.h"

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

// A count takes a key that waits when it reads, and the program may wait for input in the
// middle of a count: a key can land in a count before the window waits for it.
bool closePreview(TestMachine& t, const char* key = "space") {
    for (int tries = 0; tries < 4 && previewOpen(t); ++tries) t.press(key);
    return !previewOpen(t);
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
         repeat(std::string(80, 'x') + "\r\n", 30), false, {"2", "2", "2"}},
        {"79 characters and CR LF count one", repeat(std::string(79, 'x') + "\r\n", 30), false,
         {"1", "1", "1"}},
        {"blank runs thinned in modes 2 and 3",
         repeat("a\r\n" + repeat("\r\n", 9), 30), false, {"6", "2", "1"}},
        {"LF-only blank runs too", repeat("a\n" + repeat("  \n", 9), 30), false, {"6", "2", "1"}},
        {"form feeds neither print nor end a page", repeat("a\x0c\r\n", 59), false,
         {"1", "1", "1"}},
        {"control characters filtered, not counted", repeat(std::string(79, '\x1b') + "ab\r\n", 60),
         false, {"2", "2", "2"}},
        {"an empty file", "", true, {"1", "1", "1"}},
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
        std::string row = std::string(23, ' ') + char('0' + mode) + "     \xba" +
                          std::string(18, ' ') + "1 page(s). ";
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
    // Form feeds only: four chunks that change nothing on screen, so the program waits for
    // input at the read of the second chunk with the count still running.
    std::string feeds(4 * 46000, '\x0c');
    {
        SCOPED_TRACE("from the list: the window closes at once");
        TestMachine t;
        t.writeFile("LONG.TXT", feeds);
        startWith(t);
        std::string list = screenCells(t);
        t.press("Alt-P");
        ASSERT_TRUE(previewOpen(t));
        t.press("Esc");
        EXPECT_FALSE(previewOpen(t));
        EXPECT_TRUE(screenCells(t) == list) << "the list screen as it was";
    }
    {
        SCOPED_TRACE("from the print menu: only that mode's count ends");
        TestMachine t;
        t.writeFile("LONG.TXT", feeds);
        startWith(t);
        t.type("p");
        t.press("Alt-P");
        t.press("Esc");  // mode 1's count ends; mode 2 counts
        EXPECT_TRUE(previewOpen(t));
        t.press("Esc");  // mode 2's
        t.press("Esc");  // mode 3's
        EXPECT_TRUE(previewOpen(t)) << "the preview waits for a key";
        t.press("Esc");
        EXPECT_FALSE(previewOpen(t));
        EXPECT_EQ(openMenu(t), 2);
    }
}

} // namespace
} // namespace qm::test
