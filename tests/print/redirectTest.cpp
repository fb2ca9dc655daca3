// The redirect job: the output file byte for byte in each print mode (CR LF and LF-only
// files, a blank run across the 23000-byte chunk border, the filter and the box graphics),
// the name dialog and its ends, the overwrite question, the refusal to write over the input
// whatever name leads to it, a failed create, and a disk that fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "print/listWithSettings.h"
#include "support/fileSizeLimit.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Whether any cell of the page carries the mark of a marked file.
bool anyMarked(const TestMachine& t) {
    for (int row = 5; row <= 23; ++row)
        for (int col = 1; col <= 66; col += 13)
            if (cellMark(t, row, col) == 0x11 || cellMark(t, row, col) == 0x1B) return true;
    return false;
}

// The screen but for row 1, where the information display describes the cursor's entry.
std::string screenBelowInfo(const TestMachine& t) { return screenCells(t).substr(2 * 80 * 2); }

void settings(SettingsBlock& b, int mode, bool filter, bool box) {
    b.printMode = uint8_t(mode);
    b.filterControls = filter ? 1 : 0;
    b.userBoxGraphics = box ? 1 : 0;
}

struct Transform {
    const char* what;
    std::string input;
    int mode;
    bool filter, box;
    std::string output;
};

TEST(Redirect, OutputBytesInEachMode) {
    const std::string big(22997, 'x');
    const Transform cases[] = {
        {"mode 1 keeps blank lines, drops form feeds and filtered controls",
         "a\x0c\x1b\x00\tb\r\n\r\n\r\n\r\nc\r\n"s, 1, true, false, "a\tb\r\n\r\n\r\n\r\nc\r\n"},
        {"filter off keeps controls, never form feeds", "a\x0c\x1b\x00\tb\r\n"s, 1, false, false,
         "a\x1b\x00\tb\r\n"s},
        {"mode 2 leaves one blank line", "a\r\n\r\n\r\n\r\nb\r\n", 2, true, false, "a\r\n\r\nb\r\n"},
        {"mode 3 leaves none", "a\r\n\r\n\r\n\r\nb\r\n", 3, true, false, "a\r\nb\r\n"},
        {"lines of blanks are blank, their blanks stay", "a\r\n  \r\n \r\nb", 3, true, false, "a\r\n   b"},
        {"a TAB is not blank", "a\r\n\t\r\n\r\nb", 3, true, false, "a\r\n\t\r\nb"},
        {"LF-only files lose no blank lines", "a\n\n\n\nb\n", 3, true, false, "a\n\n\n\nb\n"},
        {"a control character ends a run also while filtered", "a\r\n\r\n\x01\r\n\r\n\r\nb", 3, true, false,
         "a\r\n\r\nb"},
        // clang-format would put each of two adjacent literals on a line of its own: the first ends
        // a hex escape.
        // clang-format off
        {"box graphics translated", "\xda\xc4\xc2\xbf\xb3\xba\x82\x7f" "a", 1, true, true,
         "+-++||##a"},
        // clang-format on
        {"IBM box graphics pass", "\xda\xc4\x82\x7f", 1, true, false, "\xda\xc4\x82\x7f"},
        {"mode 3: the dropped CR ends the first chunk, its LF starts the second", big + "\r\n\r" + "\ny\r\n", 3,
         true, false, big + "\r\ny\r\n"},
        {"mode 2: the third CR ends the first chunk", big.substr(2) + "\r\n\r\n\r" + "\ny\r\n", 2, true, false,
         big.substr(2) + "\r\n\r\ny\r\n"},
        {"an LF not directly after the dropped CR stays", "a\r\n\r\x0c\nb", 3, true, false, "a\r\n\nb"},
    };
    for (const Transform& k : cases) {
        SCOPED_TRACE(k.what);
        TestMachine t;
        t.writeFile("IN.TXT", k.input);
        startWith(t, [&](SettingsBlock& b) { settings(b, k.mode, k.filter, k.box); });
        ASSERT_TRUE(cursorToName(t, "IN.TXT"));
        redirectTo(t, "OUT.TXT");
        ASSERT_TRUE(t.fileExists("OUT.TXT"));
        EXPECT_TRUE(t.readFile("OUT.TXT") == k.output)
            << "got " << testing::PrintToString(t.readFile("OUT.TXT").substr(0, 80));
        EXPECT_EQ(t.readFile("IN.TXT"), k.input);
        EXPECT_FALSE(redirectDialogOpen(t));
    }
}

TEST(Redirect, ALongFileGivesWhatItGivesInOnePiece) {
    // Blank runs of every length up to 9 with their CR LF pairs cut at every chunk border.
    std::string input;
    for (int i = 0; input.size() < 80000; ++i) input += "line" + repeat("\r\n", 1 + i % 9);
    // Built the same way from what each mode keeps of a run of n line ends.
    std::string mode2, mode3;
    size_t at = 0;
    int i = 0;
    while (at < input.size()) {
        int n = 1 + i % 9;
        mode2 += "line" + repeat("\r\n", std::min(n, 2));
        mode3 += "line\r\n";
        at += 4 + 2 * size_t(n);
        ++i;
    }
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        TestMachine t;
        t.writeFile("IN.TXT", input);
        startWith(t, [&](SettingsBlock& b) { settings(b, mode, true, false); });
        ASSERT_TRUE(cursorToName(t, "IN.TXT"));
        redirectTo(t, "OUT.TXT");
        EXPECT_TRUE(t.readFile("OUT.TXT") == (mode == 2 ? mode2 : mode3));
    }
}

// The copy's rules byte by byte over the whole input (the default box characters).
std::string copiedByteByByte(const std::string& in, int mode, bool filter, bool box) {
    std::string out;
    unsigned run = 0;
    bool dropLf = false;
    for (char ch : in) {
        auto b = uint8_t(ch);
        if (dropLf) {
            dropLf = false;
            if (b == '\n') continue;
        }
        if (box && b >= 0x7F) {
            b = b == 0xB3 || b == 0xBA ? '|' : b == 0xC4 || b == 0xCD ? '-' : b >= 0xB4 && b <= 0xDA ? '+' : '#';
        }
        if (b == 0x0C) continue;
        if (mode != 1) {
            if (b == '\r') {
                run = std::min(run + 1, 255u);
                if (run > (mode == 2 ? 2u : 1u)) {
                    dropLf = true;
                    continue;
                }
            } else if (b != '\n' && b != ' ') {
                run = 0;
            }
        }
        if (filter && b < 0x20 && b != '\t' && b != '\n' && b != '\r') continue;
        out += char(b);
    }
    return out;
}

// Text of every shape: runs of blank lines of CRs, LFs and spaces (cut anywhere by the blocks
// the copy takes at once and by its chunks), long and short lines, controls, form feeds
// (between a CR and its LF too), box and other upper-half characters.
std::string mixedText(std::mt19937& rng, size_t bytes) {
    static const char pieces[] = "abc  \t\x1b\x0c\x00\x82\xc4\xda\xb3\r\n";
    std::string text;
    while (text.size() < bytes) {
        switch (rng() % 6) {
        case 0: text += std::string(rng() % 4, ' ') + "\r\n"; break;
        case 1: text += repeat(rng() % 2 ? "\r\n" : "\n", 1 + int(rng() % 6)); break;
        case 2: text += std::string(rng() % 300, char('a' + rng() % 26)) + "\r\x0c\n"; break;
        default:
            for (unsigned n = rng() % 120; n > 0; --n) text += pieces[rng() % (sizeof pieces - 1)];
            text += "\r\n";
        }
    }
    return text;
}

TEST(Redirect, LargeFilesGiveWhatTheRulesGiveByteByByte) {
    std::mt19937 rng(1913);
    const std::string input = mixedText(rng, 120000);
    for (int mode = 1; mode <= 3; ++mode)
        for (bool filter : {true, false})
            for (bool box : {true, false}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + (filter ? ", filter" : "") + (box ? ", box" : ""));
                TestMachine t;
                t.writeFile("IN.TXT", input);
                startWith(t, [&](SettingsBlock& b) { settings(b, mode, filter, box); });
                ASSERT_TRUE(cursorToName(t, "IN.TXT"));
                redirectTo(t, "OUT.TXT");
                const std::string expected = copiedByteByByte(input, mode, filter, box);
                const std::string got = t.readFile("OUT.TXT");
                size_t differ = 0;
                while (differ < std::min(got.size(), expected.size()) && got[differ] == expected[differ]) ++differ;
                EXPECT_TRUE(got == expected)
                    << "sizes " << got.size() << " and " << expected.size() << ", first difference at " << differ;
            }
}

TEST(Redirect, ExistingOutputIsOverwrittenOnlyAfterYes) {
    struct Case {
        const char* answer;
        bool overwritten;
    } cases[] = {
        {"n", false}, {"N", false}, {"Esc", false}, {"y", true}, {"Y", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        TestMachine t;
        t.writeFile("IN.TXT", "new\r\n");
        t.writeFile("OUT.TXT", "old contents");
        startWith(t);
        ASSERT_TRUE(cursorToName(t, "IN.TXT"));
        redirectTo(t, "OUT.TXT");
        EXPECT_EQ(textAt(t, 13, 9, 30), " File Exist!  Overwrite? (y/n)");
        t.press("x");  // other keys are ignored
        EXPECT_EQ(textAt(t, 13, 9, 30), " File Exist!  Overwrite? (y/n)");
        t.press(k.answer);
        EXPECT_EQ(t.readFile("OUT.TXT"), k.overwritten ? "new\r\n" : "old contents");
        EXPECT_FALSE(redirectDialogOpen(t));
    }
}

TEST(Redirect, NeverWritesOverItsOwnInput) {
    struct Case {
        const char* what;
        const char* typed;
    } cases[] = {
        {"the name in lower case", "in.txt"},
        {"the name itself", "IN.TXT"},
        {"with the drive", "C:IN.TXT"},
        {"with the drive and the root", "C:\\IN.TXT"},
        {"from the root", "\\IN.TXT"},
        {"through the directory and back", "SUB\\..\\IN.TXT"},
        {"through a link", "LINK.TXT"},
        {"through a hard link", "HARD.TXT"},
        {"through a linked directory", "LDIR\\IN.TXT"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestMachine t;
        t.writeFile("IN.TXT", "a\r\n\r\n\r\nb\r\n");
        fs::create_directory(t.root() / "SUB");
        fs::create_symlink("IN.TXT", t.root() / "LINK.TXT");
        fs::create_hard_link(t.root() / "IN.TXT", t.root() / "HARD.TXT");
        fs::create_directory_symlink(".", t.root() / "LDIR");
        startWith(t, [](SettingsBlock& b) { b.printMode = 3; });
        ASSERT_TRUE(cursorToName(t, "IN.TXT"));
        uint64_t beeps = t.beeps();
        redirectTo(t, k.typed);
        EXPECT_EQ(textAt(t, 13, 10, 27), "Cannot copy file to itself!");
        EXPECT_EQ(t.attrAt(13, 10), 0x4E);
        EXPECT_EQ(t.beeps(), beeps + 1);
        t.press("space");
        EXPECT_FALSE(redirectDialogOpen(t));
        EXPECT_EQ(t.readFile("IN.TXT"), "a\r\n\r\n\r\nb\r\n");
    }
}

TEST(Redirect, TheNameDialogAndItsEnds) {
    TestMachine t;
    t.writeFile("IN.TXT", "x");
    t.writeFile("OTHER.TXT", "y");
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "IN.TXT"));
    t.press("space");  // a mark shows whether the list was rebuilt afterwards
    ASSERT_TRUE(cursorToName(t, "IN.TXT"));
    auto marked = [&] { return anyMarked(t); };
    ASSERT_TRUE(marked());

    t.type("r");
    t.type("r");
    ASSERT_TRUE(redirectDialogOpen(t));
    EXPECT_EQ(textAt(t, 9, 2, 41), " Enter Filename to Redirect: IN.TXT > to:");
    int r = 0, c = 0;
    t.cursor(r, c);
    EXPECT_EQ(std::pair(r, c), std::pair(11, 1));
    EXPECT_TRUE(t.machine().cursorVisible());

    // An empty name: nothing written, the list stays as it was.
    t.press("Enter");
    EXPECT_FALSE(redirectDialogOpen(t));
    EXPECT_TRUE(marked()) << "no rebuild after an empty name";

    // Esc in the middle of the name: nothing written, the list rebuilt.
    t.type("r");
    t.type("r");
    t.type("OU");
    EXPECT_EQ(textAt(t, 11, 1, 2), "OU");
    EXPECT_EQ(t.attrAt(11, 1), colours().todayColour);
    t.press("Esc");
    EXPECT_FALSE(redirectDialogOpen(t));
    EXPECT_FALSE(t.machine().cursorVisible());
    EXPECT_FALSE(t.fileExists("OU"));
    EXPECT_FALSE(marked()) << "rebuilt after Esc";

    // Esc before typing: the same.
    ASSERT_TRUE(cursorToName(t, "IN.TXT"));
    t.press("space");
    t.type("r");
    t.type("r");
    t.press("Esc");
    EXPECT_FALSE(redirectDialogOpen(t));
    EXPECT_FALSE(marked());
}

TEST(Redirect, ADirectoryGetsOnlyTheNotice) {
    TestMachine t;
    fs::create_directory(t.root() / "SUB");
    t.writeFile("A.TXT", "a");
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "A.TXT"));
    t.press("space");
    ASSERT_TRUE(cursorToName(t, "SUB"));
    std::string seen;
    uint8_t frame = 0, text = 0;
    const uint64_t busyPause = busyPauseSpins();
    t.duringSpins([&](uint32_t iterations) {
        if (iterations != busyPause || !seen.empty()) return;
        seen = textAt(t, 9, 22, 30);
        frame = t.attrAt(7, 20);
        text = t.attrAt(9, 22);
    });
    uint64_t beeps = t.beeps();
    uint64_t spins = t.spinIterations();
    t.type("r");
    t.type("r");
    t.duringSpins({});
    EXPECT_EQ(seen, "This is not a Valid Text File!");
    EXPECT_EQ(frame, colours().markColour);
    EXPECT_EQ(text, colours().hiliteColour);
    EXPECT_EQ(t.beeps(), beeps + 1);
    EXPECT_GE(t.spinIterations() - spins, 11 * busyPauseSpins());
    EXPECT_FALSE(redirectDialogOpen(t)) << "no redirect for a directory";
    EXPECT_EQ(textAt(t, 9, 22, 30).find("Valid"), std::string::npos) << "the notice is gone";
    EXPECT_TRUE(anyMarked(t)) << "and the list was not rebuilt";
}

TEST(Redirect, AVanishedInputShowsNothing) {
    TestMachine t;
    t.writeFile("GONE.TXT", "x");
    t.writeFile("KEEP.TXT", "y");
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "KEEP.TXT"));
    t.press("space");
    ASSERT_TRUE(cursorToName(t, "GONE.TXT"));
    fs::remove(t.root() / "GONE.TXT");
    std::string before = screenBelowInfo(t);
    t.type("r");
    t.type("r");
    EXPECT_FALSE(redirectDialogOpen(t));
    EXPECT_TRUE(screenBelowInfo(t) == before) << "no window, no rebuild";
    EXPECT_TRUE(anyMarked(t));
}

TEST(Redirect, AFailedCreateSaysWhy) {
    TestMachine t;
    t.writeFile("IN.TXT", "x");
    startWith(t);
    ASSERT_TRUE(cursorToName(t, "IN.TXT"));
    uint64_t beeps = t.beeps();
    uint64_t spins = t.spinIterations();
    redirectTo(t, "NODIR\\OUT.TXT");
    EXPECT_EQ(t.beeps(), beeps + 1);
    EXPECT_GE(t.spinIterations() - spins, 25 * busyPauseSpins());
    EXPECT_FALSE(redirectDialogOpen(t));
    EXPECT_FALSE(fs::exists(t.root() / "NODIR"));
}

// The machine puts a created file in place only once it was written whole, so a disk that
// fills leaves no part of a file: neither a new one nor one over an old file, which stays.
TEST(Redirect, ADiskThatFillsLeavesNoPartOfAFile) {
    struct Case {
        const char* what;
        rlim_t room;
        bool existing;
    } cases[] = {
        {"full before the first byte", 0, false},
        {"fills in the second chunk", 23000 + 100, false},
        {"fills while replacing an old file", 23000 + 100, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestMachine t;
        t.writeFile("IN.TXT", repeat("text\r\n", 5000));
        if (k.existing) t.writeFile("OUT.TXT", "old");
        startWith(t);
        ASSERT_TRUE(cursorToName(t, "IN.TXT"));
        {
            FileSizeLimit full(k.room);
            redirectTo(t, "OUT.TXT");
            if (k.existing) t.press("y");
            EXPECT_EQ(textAt(t, 9, 26, 30), " DISK FULL! Save not complete.");
            EXPECT_EQ(t.attrAt(9, 26), colours().markColour);
            t.press("space");
        }
        EXPECT_FALSE(redirectDialogOpen(t));
        EXPECT_TRUE(t.readFile("IN.TXT") == repeat("text\r\n", 5000)) << "the input untouched";
        if (k.existing) {
            EXPECT_EQ(t.readFile("OUT.TXT"), "old");
        } else {
            EXPECT_FALSE(t.fileExists("OUT.TXT"));
        }
    }
}

}  // namespace
}  // namespace qm::test
