// The data file: read once over the SettingsBlock at start-up, written once as 198 bytes at the
// exit; short and long files, the copy of the normal colour, the monochrome file, every byte
// carried, a mask without its end byte, a file that cannot be created.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frame/dataFile.h"
#include "support/frameRun.h"
#include "program/program.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

// A file of 10 bytes: the six colours, headerOff, printMode, imitateSkip and the first byte of
// fileMask come from it; everything behind keeps its default. Byte 1 differs from byte 0.
TEST(DataFile, TenByteFileFillsItsLengthAndIsReplacedByAFullOne) {
    const std::string ten = {0x1E, 0x2F, 0x4F, 0x5F, 0x70, 0x0C, 0x01, 0x03, 0x01, '?'};
    TestMachine t;
    t.writeFile("quil5.dat", ten);
    RunResult r = runAndQuit(t);
    EXPECT_EQ(r.titleColour, 0x1E);
    ASSERT_TRUE(r.ended);

    SettingsBlock want = defaultSettings();
    std::memcpy(&want, ten.data(), ten.size());
    want.listColour = 0x1E;  // after loading, byte 1 holds byte 0
    std::string written = t.readFile("quil5.dat");
    ASSERT_EQ(written.size(), 198u);
    EXPECT_EQ(written, blockBytes(want));
    EXPECT_EQ(written.substr(9, 4), std::string("?.*") + '\0');
}

TEST(DataFile, ListColourIsTheNormalColourAfterLoading) {
    TestMachine t;
    SettingsBlock file = defaultSettings();
    file.normalColour = 0x17;
    file.listColour = 0x5A;
    t.writeFile("quil5.dat", blockBytes(file));
    uint8_t normal = 0, list = 0;
    runOnProgram(t, [&](Program& p) {
        loadSettings(p);
        normal = p.settings.normalColour;
        list = p.settings.listColour;
    });
    EXPECT_EQ(normal, 0x17);
    EXPECT_EQ(list, 0x17);
}

// Bytes beyond 198 are not read; a file that long is no data file, and the save leaves it
// as it was and says so.
TEST(DataFile, LongerFileIsReadFor198BytesAndNotReplaced) {
    TestMachine t;
    std::string file = dataFileWithNormal(0x1E) + std::string(100, '\x55');
    t.writeFile("quil5.dat", file);
    RunResult r = runAndQuit(t);
    EXPECT_EQ(r.titleColour, 0x1E);
    EXPECT_EQ(t.readFile("quil5.dat"), file);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.settingsNotSaved.find("quil5.dat is not a data file (298 bytes, not 198)"), std::string::npos)
        << r.settingsNotSaved;
}

// Every field, the reserved ones and the carried form length included, goes back as it came.
TEST(DataFile, EveryByteIsWrittenBackAsItWasRead) {
    SettingsBlock b = defaultSettings();
    b.normalColour = b.listColour = 0x1F;
    b.hiliteColour = 0x4E;
    b.printMode = 3;
    b.reserved77 = 0x99;
    b.reserved78[0] = 0x01;
    b.reserved78[1] = 0x02;
    b.reserved80[0] = 0xFE;
    b.reserved80[1] = 0x7F;
    b.imitateFormLines[0] = 0x48;
    b.imitateFormLines[1] = 0x01;
    b.printerCodes[0] = 0x12;
    b.printerCodes[10] = 0x34;  // the never-written last byte of slot 0
    b.mouseScrollSpeed = 250;   // above the range: kept as it is
    b.newCopyDate = 2;
    TestMachine t;
    t.writeFile("quil5.dat", blockBytes(b));
    RunResult r = runAndQuit(t);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(t.readFile("quil5.dat"), blockBytes(b));
}

// Both files side by side: each display reads and writes only its own.
TEST(DataFile, MonochromeAndColourDisplaysKeepTheirOwnFiles) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        TestMachineOptions o;
        o.mono = mono;
        TestMachine t(o);
        const std::string colourFile = dataFileWithNormal(0x1E);
        const std::string monoFile = dataFileWithNormal(0x70);
        const std::string shortFile(5, '\x0F');  // the other file: must stay as it is
        t.writeFile("quil5.dat", mono ? shortFile : colourFile);
        t.writeFile("quil5.mon", mono ? monoFile : shortFile);

        RunResult r = runAndQuit(t);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.titleColour, mono ? 0x70 : 0x1E);
        EXPECT_EQ(t.readFile("quil5.dat"), mono ? shortFile : colourFile);
        EXPECT_EQ(t.readFile("quil5.mon"), mono ? monoFile : shortFile);
    }
}

TEST(DataFile, MonochromeRunWithoutItsFileCreatesIt) {
    TestMachineOptions o;
    o.mono = true;
    TestMachine t(o);
    t.writeFile("quil5.dat", dataFileWithNormal(0x1E));
    RunResult r = runAndQuit(t);
    EXPECT_EQ(r.titleColour, defaultSettings().normalColour);
    EXPECT_EQ(t.readFile("quil5.mon"), defaultBytes());
    EXPECT_EQ(t.readFile("quil5.dat"), dataFileWithNormal(0x1E));
}

// A mask that fills all 68 bytes of its field without an end byte: the scan takes exactly
// those 68 characters, never the bytes behind the field (here they would name a directory that
// does not exist), and the field goes back to the file as it was read.
TEST(DataFile, MaskWithoutEndByteIsScannedWithinItsFieldAndKept) {
    std::string mask = "SUBB\\";
    std::string host = "SUBB/";
    while (mask.size() + 4 <= 65) {
        mask += "SUB\\";
        host += "SUB/";
    }
    mask += "*.*";
    ASSERT_EQ(mask.size(), 68u);
    SettingsBlock b = defaultSettings();
    std::memcpy(b.fileMask, mask.data(), sizeof b.fileMask);
    b.reserved77 = '\\';
    b.reserved78[0] = 'Q';
    TestMachine t;
    t.writeFile("quil5.dat", blockBytes(b));
    t.writeFile(host + "DEEP.TXT", "found");
    t.writeFile("SHALLOW.TXT", "not in the mask's directory");
    RunResult r = runAndQuit(t, [&] {
        EXPECT_NE(t.screenText().find("DEEP.TXT"), std::string::npos) << t.screenText();
        EXPECT_EQ(t.screenText().find("SHALLOW.TXT"), std::string::npos) << t.screenText();
    });
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.readFile("quil5.dat"), blockBytes(b)) << "the data file is not given back byte for byte";
}

// The data file as a link that another user planted in a shared sticky directory (as /tmp): it
// is read, but the save never writes through it, so the file it points to stays as it was.
TEST(DataFile, ALinkPlantedInASharedStickyDirectoryIsNotWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
    TestMachineOptions o;
    o.startDir = "\\SHARED";
    TestMachine t(o);
    const std::string victim = dataFileWithNormal(0x1E);
    t.writeFile("VICTIM.DAT", victim);
    const std::filesystem::path shared = t.root() / "SHARED";
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::filesystem::create_symlink("../VICTIM.DAT", shared / "quil5.dat");
    ASSERT_EQ(::lchown((shared / "quil5.dat").c_str(), 65534, 65534), 0);
    RunResult r = runAndQuit(t, [&] { t.press("Alt-S"); });  // a setting changed
    EXPECT_EQ(r.titleColour, 0x1E) << "read through the link";
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.settingsNotSaved.find("quil5.dat is a link that another user made"), std::string::npos)
        << r.settingsNotSaved;
    EXPECT_EQ(t.readFile("VICTIM.DAT"), victim);
    EXPECT_TRUE(std::filesystem::is_symlink(shared / "quil5.dat"));
}

// A data file that can be neither read nor created (a directory of that name): the defaults,
// no message on the screen, no file; the line after the run says why the settings were not
// saved and the exit status tells it.
TEST(DataFile, FileThatCannotBeCreatedIsSaidAfterTheRun) {
    TestMachine t;
    std::filesystem::create_directory(t.root() / "quil5.dat");
    RunResult r = runAndQuit(t);
    EXPECT_EQ(r.titleColour, defaultSettings().normalColour);
    EXPECT_EQ(r.beepsAtStart, 2u);  // lookup and directory change, nothing for the file
    EXPECT_EQ(r.beepsAtExit, 1u);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.settingsNotSaved, (t.root() / "quil5.dat").string() + " is a folder");
    EXPECT_TRUE(std::filesystem::is_directory(t.root() / "quil5.dat"));
}

}  // namespace
}  // namespace qm::test
