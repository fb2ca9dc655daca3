// Data files that are not what the program wrote: random bytes, nothing at all, too many
// bytes. The program starts, shows its list and takes keys whatever the file holds; while it
// runs the file stays as it was; a regular exit writes back the 198 bytes that were read (the
// defaults behind a short file), with the list colour taken from the normal colour. A file
// longer than a data file is no data file: it stays as it was, and the exit says so.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "faultRun.h"
#include "program/settingsBlock.h"

namespace qm::test {
namespace {

std::string defaultsBytes() {
    SettingsBlock s = defaultSettings();
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, 0);
    for (char& c : s) c = char(gen() & 0xFF);
    return s;
}

// What the program keeps of a file's bytes: the first 198 over the defaults, then the list
// colour set from the normal colour; every other byte, the file mask included, as it was read.
std::string loaded(const std::string& file) {
    std::string block = defaultsBytes();
    block.replace(0, std::min(file.size(), block.size()), file.substr(0, block.size()));
    block[1] = block[0];
    return block;
}

struct Case {
    const char* name;
    std::string bytes;
};

TEST(CorruptDataFile, AnyContentStartsTheListAndIsKeptUntilTheRegularExit) {
    const Case cases[] = {
        {"random 198 bytes", randomBytes(198, 1)},
        {"random 198 bytes, another draw", randomBytes(198, 7)},
        {"0 bytes", ""},
        {"500 bytes", randomBytes(500, 3)},
        {"198 bytes of FFh", std::string(198, '\xff')},
        {"defaults with a mask without its NUL", defaultsBytes().replace(9, 68, std::string(68, 'A'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        t.writeFile("AUTOEXEC.BAT", "SET QUILDATA=C:\\DATA\r\n");
        t.writeFile("DATA/quil5.dat", c.bytes);
        t.writeFile("FILE.TXT", "f");
        startList(t);
        ASSERT_FALSE(t.ended());
        t.press("Right");
        t.press("Home");
        EXPECT_EQ(t.readFile("DATA/quil5.dat"), c.bytes) << "the file changed while the program ran";
        EXPECT_FALSE(t.fileExists("quil5.dat")) << "a data file was written into the start directory";

        t.press("Esc");
        t.press("y");
        ASSERT_TRUE(t.ended()) << t.screenText();
        const bool dataFile = c.bytes.size() <= 198;
        EXPECT_EQ(t.exitCode(), dataFile ? 0 : 3);
        EXPECT_EQ(t.readFile("DATA/quil5.dat"), dataFile ? loaded(c.bytes) : c.bytes);
    }
}

TEST(CorruptDataFile, ADirectoryInThePlaceOfTheFileGivesTheDefaultsAndStays) {
    TestMachine t;
    t.writeFile("AUTOEXEC.BAT", "SET QUILDATA=C:\\DATA\r\n");
    t.writeFile("DATA/quil5.dat/INSIDE.TXT", "kept");
    startList(t);
    EXPECT_EQ(t.attrAt(24, 0), colours().markColour) << "the defaults were not used";
    t.press("Esc");
    t.press("y");
    ASSERT_TRUE(t.ended());
    EXPECT_EQ(t.exitCode(), 3) << "the settings were not saved";
    EXPECT_EQ(t.readFile("DATA/quil5.dat/INSIDE.TXT"), "kept");
}

TEST(CorruptDataFile, AProgramEndedWithoutItsQuitDialogLeavesTheFileAsItWas) {
    const std::string bytes = randomBytes(198, 11);
    {
        TestMachine t;
        t.writeFile("AUTOEXEC.BAT", "SET QUILDATA=C:\\DATA\r\n");
        t.writeFile("DATA/quil5.dat", bytes);
        startList(t);
        t.press("Alt-S");  // a setting changed in place
        // The test machine halts the program here, as a signal would.
        EXPECT_EQ(t.readFile("DATA/quil5.dat"), bytes);
    }
}

}  // namespace
}  // namespace qm::test
