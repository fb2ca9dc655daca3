// A scan that meets a drive error: the "  Drive Error " window, the start drive selected
// again and listed instead, and no further rescans after the third error of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "support/listRun.h"
#include "support/machineProbe.h"
#include "support/programOnMachine.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(DriveError, StartDriveListedInsteadUntilTheThirdError) {
    TestMachineOptions o;
    o.drives = {'C', 'D'};
    TestMachine t(o);
    t.writeFile("ON_C.TXT", "c");
    struct After {
        uint8_t errors, drive;
        uint64_t beeps;
        std::string first;
    };
    After after[3] = {};
    bool driveSelected = true;
    fs::path lost = t.root('D');
    runOnProgram(t, [&](Program& p) {
        p.cmd.startDrive = 2;
        fullRedraw(p);
        // Drive D: loses its disk: its root cannot be read any more.
        fs::remove_all(lost);
        for (After& a : after) {
            selectDrive(p, 3);
            if (readCurrentDrive(p) != 3) driveSelected = false;
            fullRedraw(p);
            a.errors = p.fileList.driveErrorCount;
            a.drive = readCurrentDrive(p);
            a.beeps = MachineProbe::beepCount(p.m);
            char name[13];
            placeListCursor(p);
            readCellName(p, name);
            a.first = name;
        }
    });
    if (!driveSelected) GTEST_SKIP() << "DOS refuses to select a drive whose disk is gone";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "error " << i + 1);
        EXPECT_EQ(after[i].errors, i + 1);
        EXPECT_EQ(after[i].drive, 2) << "the start drive is selected again";
        if (i > 0) {
            EXPECT_GT(after[i].beeps, after[i - 1].beeps);
        }
        // The first two errors rescan the start drive; after the third the list stays.
        EXPECT_EQ(after[i].first, i < 2 ? "ON_C.TXT" : "");
    }
}

}  // namespace
}  // namespace qm::test
