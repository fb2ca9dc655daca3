// Finding the data directory in AUTOEXEC.BAT: the first place of the key word, case-sensitive,
// the ninth character skipped, colons restarting the copy, 65 characters at most.
#include <gtest/gtest.h>

#include <string>

#include "frame/dataFile.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

struct LocateCase {
    const char* name;
    std::optional<std::string> autoexec;  // none: no AUTOEXEC.BAT
    std::string dataPath;
    uint8_t dataDrive;  // the start drive is C (2)
    uint64_t beeps;
};

std::string repeat(char ch, int n) { return std::string(size_t(n), ch); }

TEST(LocateDataDirectory, Cases) {
    const std::string seventy = "\\" + repeat('A', 69);
    const LocateCase cases[] = {
        {"no file", std::nullopt, "", 2, 1},
        {"no key word", "PATH C:\\DOS\r\nPROMPT $P$G\r\n", "", 2, 0},
        {"drive and path", "SET QUILDATA=D:\\DATA\r\n", "\\DATA", 3, 0},
        {"path only", "SET QUILDATA=\\TOOLS\\QUIL\r\n", "\\TOOLS\\QUIL", 2, 0},
        {"root of a drive", "SET QUILDATA=D:\\\r\n", "\\", 3, 0},
        {"relative", "SET QUILDATA=QUIL\n", "QUIL", 2, 0},
        {"lower case is not found", "set quildata=d:\\data\r\n", "", 2, 0},
        {"first place wins", "REM QUILDATA=E:\\OLD\r\nSET QUILDATA=D:\\DATA\r\n", "\\OLD", 4, 0},
        {"inside a longer word", "SET XQUILDATAY=F:\\IN\r\n", "\\IN", 5, 0},
        {"ninth character unexamined", "SET QUILDATA D:\\X\r\n", "\\X", 3, 0},
        {"ninth character may be a letter", "SET QUILDATAxD:\\X\r\n", "\\X", 3, 0},
        {"lower-case drive letter", "SET QUILDATA=d:\\x\r\n", "\\x", 3, 0},
        {"trailing blanks belong to the path", "SET QUILDATA=D:\\X  \r\n", "\\X  ", 3, 0},
        {"ends at a NUL", std::string("SET QUILDATA=\\AB\0CD", 19), "\\AB", 2, 0},
        {"ends at the end of the file", "SET QUILDATA=\\END", "\\END", 2, 0},
        {"every colon restarts", "SET QUILDATA=C:D:\\Y\r\n", "\\Y", 3, 0},
        {"70 characters: the first 65", "SET QUILDATA=" + seventy + "\r\n", seventy.substr(0, 65), 2, 0},
        {"the count runs on over a colon", "SET QUILDATA=D:" + repeat('B', 70) + "\r\n", repeat('B', 63), 3, 0},
        {"empty value", "SET QUILDATA=\r\n", "", 2, 0},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        if (c.autoexec) t.writeFile("AUTOEXEC.BAT", *c.autoexec);
        std::string path;
        uint8_t drive = 0;
        runOnProgram(t, [&](Program& p) {
            p.cmd.startDrive = 2;
            p.cmd.dataDrive = 2;
            locateDataDirectory(p);
            path = p.cmd.dataPath;
            drive = p.cmd.dataDrive;
        });
        ASSERT_TRUE(t.ended());
        EXPECT_EQ(path, c.dataPath);
        EXPECT_EQ(int(drive), int(c.dataDrive));
        EXPECT_EQ(t.beeps(), c.beeps);
    }
}

TEST(LocateDataDirectory, OnlyTheFirst32768BytesAreSearched) {
    // Blanks before "QUILDATA=\DIR": with 32755 the value begins 4 bytes before the area's
    // end and fits; one more blank cuts it; a key word that runs over the end is not found.
    struct Case {
        int filler;
        const char* path;
    } cases[] = {
        {32768 - 9 - 4, "\\DIR"},
        {32768 - 9 - 3, "\\DI"},
        {32768 - 9, ""},
        {32768 - 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filler);
        TestMachine t;
        t.writeFile("AUTOEXEC.BAT", repeat(' ', c.filler) + "QUILDATA=\\DIR\r\n");
        std::string path = "unset";
        runOnProgram(t, [&](Program& p) {
            locateDataDirectory(p);
            path = p.cmd.dataPath;
        });
        EXPECT_EQ(path, c.path);
    }
}

}  // namespace
}  // namespace qm::test
