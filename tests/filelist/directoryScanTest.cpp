// The directory scan into the on-screen file table: directories first, then files, in the
// order DOS finds them; "." and ".." of a subdirectory with ". ROOT"; today marks; pages of
// 114 cells and the PgDn cycle, across the boundary between directories and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/listRun.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The names of the page in reading order, up to the first empty cell.
std::vector<std::string> pageNames(const TestMachine& t) {
    std::vector<std::string> names;
    for (int row = 5; row <= 23; ++row)
        for (int col = 1; col <= 66; col += 13) {
            std::string name = cellName(t, row, col);
            if (name.empty()) return names;
            names.push_back(name);
        }
    return names;
}

std::string numbered(const char* prefix, int i, const char* ext) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%04d%s", prefix, i, ext);
    return name;
}

// `dirs` directories D0000.. and `files` files F0000.TXT.. in the root of C:.
void populate(TestMachine& t, int dirs, int files) {
    for (int i = 0; i < dirs; ++i) fs::create_directory(t.root() / numbered("D", i, ""));
    for (int i = 0; i < files; ++i) t.writeFile(numbered("F", i, ".TXT"), "x");
}

std::vector<std::string> expectedNames(int dirs, int files) {
    std::vector<std::string> names;
    for (int i = 0; i < dirs; ++i) names.push_back(numbered("D", i, ""));
    for (int i = 0; i < files; ++i) names.push_back(numbered("F", i, ".TXT"));
    return names;
}

const std::string statusStart = "\xba Pmode: I   \xba Header: ON  \xba";

TEST(DirectoryScan, DirectoriesFirstThenFilesEachInDosOrder) {
    TestMachine t;
    t.writeFile("b.txt", "b");
    t.writeFile("A.TXT", "a");
    fs::create_directory(t.root() / "ZDIR");
    fs::create_directory(t.root() / "mdir");
    startList(t);
    EXPECT_EQ(pageNames(t), (std::vector<std::string>{"MDIR", "ZDIR", "A.TXT", "B.TXT"}));
    EXPECT_EQ(cellMark(t, 5, 1), 0xBA);
    EXPECT_EQ(t.attrAt(5, 14), colours().hiliteColour) << "a directory's name";
    EXPECT_EQ(t.attrAt(5, 14 + 12), colours().hiliteColour) << "and its mark";
    EXPECT_NE(cellMark(t, 5, 27), 0xBA);
}

TEST(DirectoryScan, SubdirectoryListsDotAsRootAndDotDot) {
    TestMachineOptions o;
    o.startDir = "\\SUB";
    TestMachine t(o);
    t.writeFile("SUB/FILE.TXT", "x");
    fs::create_directory(t.root() / "SUB" / "INNER");
    startList(t);
    EXPECT_EQ(textAt(t, 5, 1, 11), ".  ROOT    ");
    EXPECT_EQ(cellName(t, 5, 14), "..");
    EXPECT_EQ(cellMark(t, 5, 14), 0xBA);
    EXPECT_EQ(cellName(t, 5, 27), "INNER");
    EXPECT_EQ(cellName(t, 5, 40), "FILE.TXT");
    EXPECT_EQ(textAt(t, 0, 24, 9), "PATH:C:\\S");
    t.press("right");
    EXPECT_EQ(t.attrAt(5, 1), colours().hiliteColour);
}

TEST(DirectoryScan, FullFirstPageOfASubdirectoryKeepsTheDotName) {
    TestMachineOptions o;
    o.startDir = "\\SUB";
    TestMachine t(o);
    for (int i = 0; i < 112; ++i) t.writeFile("SUB/" + numbered("F", i, ".TXT"), "x");
    startList(t);  // ".", ".." and 112 files: 114 entries
    EXPECT_EQ(cellName(t, 5, 1), ".");
    EXPECT_EQ(textAt(t, 0, 1, 19), "[Page Dn] for more:");
}

TEST(DirectoryScan, DirectoryWithMoreAttributesIsListedInNeitherPass) {
    TestMachine t;
    fs::create_directory(t.root() / "PLAIN");
    fs::create_directory(t.root() / "LOCKED");
    fs::permissions(t.root() / "LOCKED", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    t.writeFile("FILE.TXT", "x");
    uint16_t lockedAttributes = 0;
    runOnProgram(t, [&](Program& p) { p.m.dos().getAttributes("LOCKED", lockedAttributes); });
    if (lockedAttributes != 0x11) GTEST_SKIP() << "this host does not report a read-only directory";
    TestMachine list;
    fs::copy(t.root(), list.root(), fs::copy_options::recursive);
    fs::permissions(list.root() / "LOCKED", fs::perms::owner_write, fs::perm_options::remove);
    startList(list);
    EXPECT_EQ(pageNames(list), (std::vector<std::string>{"PLAIN", "FILE.TXT"}));
}

TEST(DirectoryScan, FileWrittenTodayCarriesTheTodayMark) {
    TestMachine t;
    t.writeFile("NEW.TXT", "n");
    t.writeFile("OLD.TXT", "o");
    fs::last_write_time(t.root() / "OLD.TXT", fs::file_time_type::clock::now() - std::chrono::hours(48));
    startList(t);
    ASSERT_EQ(pageNames(t), (std::vector<std::string>{"NEW.TXT", "OLD.TXT"}));
    // NEW.TXT holds the cursor; OLD.TXT shows its own colour.
    EXPECT_EQ(cellMark(t, 5, 1), 0xFE);
    EXPECT_NE(cellMark(t, 5, 14), 0xFE);
    EXPECT_EQ(t.attrAt(5, 14), colours().normalColour);
    t.press("right");
    EXPECT_EQ(t.attrAt(5, 1), colours().todayColour);
    EXPECT_EQ(t.attrAt(5, 1 + 12), colours().todayColour);
}

// Each PgDn shows the next page; the second PgDn that meets the end brings back the first.
struct PagingCase {
    int dirs, files;
    std::vector<int> pageSizes;  // pages shown by successive PgDn's, the first page first
    bool more;                   // "[Page Dn] for more:" on the first page
};

TEST(DirectoryScan, PagesAndTheReturnToTheFirstPage) {
    const PagingCase cases[] = {
        {0, 112, {112, 112}, false},  // PgDn does nothing
        {0, 113, {113, 0, 113}, false},
        {0, 114, {114, 0, 114}, true},
        {0, 115, {114, 1, 114}, true},
        {0, 300, {114, 114, 72, 114}, true},
        {120, 10, {114, 16, 114}, true},  // the directories run over into
                                          // page 2
        {114, 5, {114, 5, 114}, true},    // the directories alone fill page 1
        {100, 100, {114, 86, 114}, true},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dirs << " directories, " << c.files << " files");
        TestMachine t;
        populate(t, c.dirs, c.files);
        startList(t);
        std::vector<std::string> all = expectedNames(c.dirs, c.files);
        EXPECT_EQ(textAt(t, 0, 1, 19) == "[Page Dn] for more:", c.more);
        size_t seen = 0;
        for (size_t page = 0; page < c.pageSizes.size(); ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page + 1);
            if (page > 0) t.press("pgdn");
            std::vector<std::string> names = pageNames(t);
            ASSERT_EQ(int(names.size()), c.pageSizes[page]);
            // Every entry once, directories first, in order; the last shown page is the first.
            bool backToFirst = page == c.pageSizes.size() - 1 && page > 0 && names.size() > 0 &&
                               seen == all.size();
            size_t from = backToFirst ? 0 : seen;
            for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(names[i], all[from + i]);
            if (!backToFirst) seen += names.size();
            EXPECT_EQ(textAt(t, 24, 0, int(statusStart.size())), statusStart)
                << "nothing is drawn on the status line";
        }
        EXPECT_EQ(seen, all.size());
    }
}

TEST(DirectoryScan, EmptyDirectoryShowsAnEmptyPage) {
    TestMachineOptions o;
    o.startDir = "\\EMPTY";
    TestMachine t(o);
    startList(t);
    EXPECT_EQ(textAt(t, 5, 1, 11), ".  ROOT    ");
    EXPECT_EQ(cellName(t, 5, 14), "..");
    EXPECT_EQ(cellName(t, 5, 27), "");
}

}  // namespace
}  // namespace qm::test
