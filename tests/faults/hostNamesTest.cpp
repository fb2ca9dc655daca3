// Host names that are no DOS names: blanks, UTF-8, backslashes, colons, 255 bytes, names that
// differ only in case, a host name that already looks like an alias. Each shows as its own
// upper-case 8.3 name, and that name leads back to the same file: the information line gives
// that file's size, and Enter on a directory enters that directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "faultRun.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

bool dosName(const std::string& name) {
    size_t dot = name.find('.');
    std::string stem = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
    for (char c : stem + ext)
        if (c == ' ' || c == '\\' || c == ':' || c == '/' || (c >= 'a' && c <= 'z') || uint8_t(c) < 0x21)
            return false;
    return true;
}

// Every file has its own size, so a size on the information line names the host file.
// clang-format would put each of two adjacent literals on a line of its own: the first ends a hex
// escape.
// clang-format off
const std::vector<std::string> oddFiles = {
    "with blank.txt", "\xc3\xbcn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9.txt", "back\\slash.txt",
    "co:lon.txt", std::string(251, 'n') + ".txt", "README.TXT", "readme.txt", "ReadMe.Txt",
    "longfilename.text", "LONGFI~1.TXT", "trailing.", "x.toolong",
};
// clang-format on

TEST(HostNames, EachOddNameIsItsOwnDosNameAndLeadsBackToItsFile) {
    TestMachine t;
    for (size_t i = 0; i < oddFiles.size(); ++i) t.writeFile(oddFiles[i], std::string(i + 1, 'x'));
    startList(t);

    std::vector<std::string> names = pageNames(t);
    ASSERT_EQ(names.size(), oddFiles.size()) << t.screenText();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "two host files share a DOS name";
    std::set<long> sizes;
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(dosName(names[i]));
        cursorTo(t, int(i));
        EXPECT_FALSE(infoSaysInvalid(t)) << "the name shown does not find its file";
        sizes.insert(infoSize(t));
    }
    std::set<long> expected;
    for (size_t i = 0; i < oddFiles.size(); ++i) expected.insert(long(i + 1));
    EXPECT_EQ(sizes, expected) << "some name leads to another file than the one it stands for";
}

TEST(HostNames, DirectoriesWithOddNamesAreEnteredAndLeftAgain) {
    const std::string dirs[] = {"dir with space",
                                "\xc3\x84\xc3\x96\xc3\x9c",
                                "back\\slash",
                                "co:lon",
                                std::string(255, 'd'),
                                "Case",
                                "case"};
    for (const std::string& dir : dirs) {
        SCOPED_TRACE(dir.substr(0, 20));
        TestMachine t;
        fs::create_directory(t.root() / "Case");
        fs::create_directory(t.root() / "case");
        fs::create_directories(t.root() / dir);
        t.writeFile(dir + "/INNER.TXT", "inner");
        startList(t);
        std::vector<std::string> names = pageNames(t);
        // Directories come first; find this one by entering each until INNER.TXT shows.
        bool found = false;
        for (size_t i = 0; i < names.size() && !found; ++i) {
            ASSERT_EQ(cellMark(t, cellRow(int(i)), cellCol(int(i))), 0xBA) << names[i];
            enterDirectory(t, int(i));
            std::vector<std::string> inside = pageNames(t);
            found = std::find(inside.begin(), inside.end(), "INNER.TXT") != inside.end();
            EXPECT_EQ(pathBar(t), "C:\\" + names[i]);
            // Back up through "..", the second cell of a subdirectory.
            enterDirectory(t, 1);
            EXPECT_EQ(pathBar(t), "C:\\");
            EXPECT_EQ(pageNames(t), names) << "the way back does not lead to the root";
        }
        EXPECT_TRUE(found);
        EXPECT_FALSE(t.ended());
    }
}

}  // namespace
}  // namespace qm::test
