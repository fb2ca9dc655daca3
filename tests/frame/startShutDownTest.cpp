// Start-up and shut-down as a user sees them: the beeps, the directory the data file is read
// from and written to, the start drive and directory current again at the end, exit code 0,
// for the ways AUTOEXEC.BAT can name (or fail to name) the data directory.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "support/frameRun.h"
#include "program/program.h"
#include "screen/screenOutput.h"

namespace qm::test {
namespace {

constexpr uint8_t loadedColour = 0x1E;  // the normal colour of the data file the run should read
constexpr uint8_t decoyColour = 0x4F;   // the normal colour of a data file it must not read

struct Place {
    char drive;
    std::string dir;  // host path below the drive's root, "" for the root
};

struct StartCase {
    const char* name;
    std::optional<std::string> autoexec;  // none: no AUTOEXEC.BAT
    Place data;                           // where the data file is read and written
    uint64_t beepsAtStart, beepsAtExit;
    std::vector<Place> decoys = {};  // directories with a data file the run must ignore
};

std::string fileIn(const Place& place) { return place.dir.empty() ? "quil5.dat" : place.dir + "/quil5.dat"; }

// Every case starts on C:\WORK; drives C, D and E exist.
TEST(StartAndShutDown, DataDirectoryFromAutoexec) {
    const std::string longValue = [] {
        std::string v;
        for (int i = 0; i < 7; ++i) v += "..\\WORK\\";
        return v + "..\\DATA12" + "XXXXX";  // 56 + 9 = 65 characters, then 5 more
    }();
    const StartCase cases[] = {
        {"no AUTOEXEC.BAT: the start directory", std::nullopt, {'C', "WORK"}, 2, 1},
        {"no QUILDATA line", "PATH C:\\DOS\r\nPROMPT $P$G\r\n", {'C', "WORK"}, 1, 1},
        {"drive and path", "SET QUILDATA=D:\\DATA\r\n", {'D', "DATA"}, 0, 0, {{'C', "WORK"}}},
        {"lower case is not the key word", "set quildata=d:\\data\r\n", {'C', "WORK"}, 1, 1, {{'D', "DATA"}}},
        {"a REM line before the SET line wins",
         "REM QUILDATA=E:\\OLD\r\nSET QUILDATA=D:\\DATA\r\n",
         {'E', "OLD"},
         0,
         0,
         {{'D', "DATA"}}},
        {"a blank instead of the equals sign", "SET QUILDATA D:\\X\r\n", {'D', "X"}, 0, 0},
        {"a path without a drive is on the start drive",
         "SET QUILDATA=\\TOOLS\\QUIL\r\n",
         {'C', "TOOLS/QUIL"},
         0,
         0},
        {"a relative path starts from the start directory", "SET QUILDATA=CFG\r\n", {'C', "WORK/CFG"}, 0, 0},
        {"the root of a drive", "SET QUILDATA=D:\\\r\n", {'D', ""}, 0, 0, {{'C', "WORK"}}},
        {"an invalid drive letter: the start drive", "SET QUILDATA=Q:\\DATA\r\n", {'C', "DATA"}, 1, 1},
        {"a directory that does not exist: the data drive's current one",
         "SET QUILDATA=D:\\NONE\r\n",
         {'D', ""},
         1,
         1},
        {"70 characters: only the first 65 count", "SET QUILDATA=" + longValue + "\r\n", {'C', "DATA12"}, 0, 0},
        // The blanks are part of the path, and the machine knows no directory "X  ".
        {"trailing blanks belong to the path", "SET QUILDATA=D:\\X  \r\n", {'D', ""}, 1, 1, {{'D', "X"}}},
        {"the value ends at the file's end", "SET QUILDATA=D:\\DATA", {'D', "DATA"}, 0, 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachineOptions o;
        o.drives = {'C', 'D', 'E'};
        o.startDir = "\\WORK";
        TestMachine t(o);
        if (c.autoexec) t.writeFile("AUTOEXEC.BAT", *c.autoexec);
        t.writeFile(fileIn(c.data), dataFileWithNormal(loadedColour), c.data.drive);
        for (const Place& d : c.decoys) t.writeFile(fileIn(d), dataFileWithNormal(decoyColour), d.drive);

        RunResult r = runAndQuit(t);
        EXPECT_EQ(r.titleColour, loadedColour) << "read from the data directory";
        EXPECT_EQ(r.beepsAtStart, c.beepsAtStart);
        EXPECT_EQ(r.beepsAtExit, c.beepsAtExit);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.exitCode, 0);

        std::string written = t.readFile(fileIn(c.data), c.data.drive);
        EXPECT_EQ(written.size(), 198u);
        EXPECT_EQ(written, dataFileWithNormal(loadedColour)) << "written back where it was read";
        for (const Place& d : c.decoys)
            EXPECT_EQ(t.readFile(fileIn(d), d.drive), dataFileWithNormal(decoyColour))
                << "a data file elsewhere stays as it was";
        EXPECT_EQ(currentPlace(t), std::make_pair('C', std::string("\\WORK")));
    }
}

// No AUTOEXEC.BAT and no data file: two beeps, the defaults, and at exit a new data file of
// the defaults in the start directory.
TEST(StartAndShutDown, FirstRunCreatesTheDataFileInTheStartDirectory) {
    TestMachine t;
    RunResult r = runAndQuit(t);
    EXPECT_EQ(r.beepsAtStart, 2u);
    EXPECT_EQ(r.titleColour, defaultSettings().normalColour);
    EXPECT_EQ(r.beepsAtExit, 1u);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.readFile("quil5.dat"), defaultBytes());
    EXPECT_EQ(currentPlace(t), std::make_pair('C', std::string("\\")));
}

// The title screen comes after the data file was read: the beeps have sounded, and the screen
// waits for a key with the logo and " Press a key " on it.
TEST(StartAndShutDown, TitleScreenWaitsForAKeyOrAClick) {
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "click" : "key");
        TestMachine t;
        t.startQuillmate();
        const SettingsBlock& c = colours();
        EXPECT_EQ(textAt(t, 23, 55, 13), " Press a key ");
        EXPECT_EQ(t.attrAt(23, 56), c.cursorColour);
        EXPECT_FALSE(t.machine().cursorVisible());
        t.settle();
        EXPECT_EQ(textAt(t, 23, 55, 13), " Press a key ") << "still waiting";
        if (byClick) t.click(12, 40);
        else t.press("x");
        t.settle();
        EXPECT_EQ(textAt(t, 23, 55, 13), std::string(13, ' ')) << "the list screen follows";
        EXPECT_EQ(t.charAt(0, 0), 0xC9) << "the list frame";
        // The key only ended the title screen: the list did not take it as a command.
        EXPECT_EQ(openMenu(t), 0);
    }
}

// The logo: three copies, the first (one row higher, in normalColour) only on a colour
// display; the third copy is shaded.
TEST(StartAndShutDown, TitleLogoCopies) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        TestMachineOptions o;
        o.mono = mono;
        TestMachine t(o);
        t.startQuillmate();
        int lightOnRow3 = 0, shaded = 0, light = 0;
        for (int col = 0; col < 80; ++col)
            if (t.charAt(3, col) == 0xB0) ++lightOnRow3;
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 80; ++col) {
                if (t.charAt(row, col) == 0xB2) ++shaded;
                if (t.charAt(row, col) == 0xB0) ++light;
            }
        // The letters of the second and third copies stand on rows 4 to 10 and 13 to 19.
        for (int row : {0, 1, 2, 11, 12, 20, 21, 22}) {
            SCOPED_TRACE(row);
            for (int col = 0; col < 80; ++col) EXPECT_NE(t.charAt(row, col), 0xB2);
        }
        EXPECT_GT(shaded, 100);
        EXPECT_GT(light, 0) << "the second copy shows where the third leaves it";
        if (mono) EXPECT_EQ(lightOnRow3, 0) << "no first copy";
        else EXPECT_GT(lightOnRow3, 0) << "the first copy lies one row higher";
    }
}

// The screen and keyboard the program leaves behind.
TEST(StartAndShutDown, ShutDownRestoresScreenCursorMouseAndKeyboardFlags) {
    TestMachine t;
    t.machine().setBdaWord(bda::keyboardFlags, 0x0260);  // Num Lock and Caps Lock on
    RunResult r = runAndQuit(t, [&] { t.press("down"); });
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(t.machine().bdaWord(bda::keyboardFlags), 0x0260)
        << "the list switched Num Lock off; the exit puts the start state back";
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            ASSERT_EQ(t.charAt(row, col), ' ') << row << "," << col;
            ASSERT_EQ(t.attrAt(row, col), 0x07) << row << "," << col;
        }
    int row = 0, col = 0;
    t.cursor(row, col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 7);
    EXPECT_TRUE(t.machine().cursorVisible());
    EXPECT_FALSE(t.machine().mouse().pointerShown());
}

// The cursor stands below a paper-out notice when the last printer test of the main build
// found the paper out; the second build makes no such test.
TEST(StartAndShutDown, ExitCursorRowFollowsTheLastPaperOutTest) {
    struct Case {
        Build build;
        uint8_t paperOut;
        int row;
    } cases[] = {
        {Build::biosPrinter, 0, 5},
        {Build::biosPrinter, 1, 12},
        {Build::dosPrinter, 1, 5},
    };
    for (const Case& c : cases) {
        TestMachine t;
        t.start([&c](Machine& m) {
            Program p(m, c.build);
            detectVideo(p);
            p.cmd.paperOutAtLastTest = c.paperOut;
            shutDown(p);
            return 0;
        });
        int row = 0, col = 0;
        t.cursor(row, col);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, 7);
    }
}

// A directory entered through the Dir menu on the start drive is left again at the exit,
// before the data file is written.
TEST(StartAndShutDown, ShutDownUndoesADirectoryChangeOnTheStartDrive) {
    TestMachine t;
    t.writeFile("SUB/NOTE.TXT", "x");
    RunResult r = runAndQuit(t, [&] {
        ASSERT_EQ(cellName(t, 5, 1), "SUB");
        t.press("d");
        t.press("d");
        EXPECT_EQ(cellName(t, 5, 1), ".  ROOT") << "the list shows the subdirectory";
    });
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(currentPlace(t), std::make_pair('C', std::string("\\")));
    EXPECT_TRUE(t.fileExists("quil5.dat"));
    EXPECT_FALSE(t.fileExists("SUB/quil5.dat"));
}

// A start on another drive than the data drive: the data drive keeps the data directory as its
// current one, the start drive and directory are current at the end.
TEST(StartAndShutDown, StartOnAnotherDriveThanTheDataDrive) {
    TestMachineOptions o;
    o.drives = {'C', 'D'};
    o.startDrive = 'D';
    o.startDir = "\\JOBS";
    TestMachine t(o);
    t.writeFile("AUTOEXEC.BAT", "SET QUILDATA=C:\\QUIL\r\n", 'D');
    t.writeFile("QUIL/quil5.dat", dataFileWithNormal(loadedColour), 'C');
    RunResult r = runAndQuit(t);
    EXPECT_EQ(r.beepsAtStart, 0u);
    EXPECT_EQ(r.titleColour, loadedColour);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(t.readFile("QUIL/quil5.dat", 'C'), dataFileWithNormal(loadedColour));
    EXPECT_FALSE(t.fileExists("JOBS/quil5.dat", 'D'));
    EXPECT_EQ(currentPlace(t), std::make_pair('D', std::string("\\JOBS")));
}

// The beeps at exit follow the setting as changed during the run, and the change is saved.
TEST(StartAndShutDown, SoundSwitchedOffDuringTheRunSilencesTheExitAndIsSaved) {
    TestMachine t;
    RunResult r = runAndQuit(t, [&] { t.press("Alt-S"); });
    EXPECT_EQ(r.beepsAtStart, 2u);
    EXPECT_EQ(r.beepsAtExit, 0u);
    std::string file = t.readFile("quil5.dat");
    ASSERT_EQ(file.size(), 198u);
    EXPECT_EQ(file[96], 1);
}

// A data file that switches the sound off silences the exit, but not the beeps of the start,
// which come before the file is read.
TEST(StartAndShutDown, SoundOffInTheDataFileSilencesOnlyTheExit) {
    TestMachine t;
    SettingsBlock quiet = defaultSettings();
    quiet.soundOff = 1;
    t.writeFile("quil5.dat", blockBytes(quiet));
    RunResult r = runAndQuit(t);
    EXPECT_EQ(r.beepsAtStart, 2u);
    EXPECT_EQ(r.beepsAtExit, 0u);
    EXPECT_EQ(t.readFile("quil5.dat"), blockBytes(quiet));
}

}  // namespace
}  // namespace qm::test
