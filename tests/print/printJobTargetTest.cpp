// Whole print jobs on real printer targets that fail: a capture file that cannot be created
// (the main build asks in its printer error dialog and a No ends the job; the DOS printer build
// runs the job to its end), and a command that exits at once without reading (its pipe takes
// the bytes, or, when the command is gone first, the write fails as above). Either way the
// list is back and the program goes on taking keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/listWithSettings.h"
#include "support/scratchDir.h"

namespace qm::test {
namespace {

TEST(PrintJobTargets, AFailingTargetEndsOrFinishesTheJobAndTheProgramGoesOn) {
    ScratchDir scratch;  // sure not to hold the missing one
    const std::string targets[] = {"|exit 0", (scratch / "missing" / "out.prn").string()};
    for (const std::string& target : targets) {
        for (Build build : {Build::biosPrinter, Build::dosPrinter}) {
            SCOPED_TRACE(target + (build == Build::biosPrinter ? " main build" : " DOS printer build"));
            TestMachineOptions o;
            o.printerTarget = target;
            TestMachine t(o);
            t.writeFile("TEXT.TXT", numberedLines(1, 999));
            startWith(
                t, [](SettingsBlock& b) { b.headerOff = 1; }, build);
            ASSERT_TRUE(cursorToName(t, "TEXT.TXT"));
            t.type("p");
            t.type("p");
            t.press("Enter");  // the confirmation box
            bool asked = t.rowText(3).find("Continue?  (y/n)") != std::string::npos;
            if (build == Build::dosPrinter) {
                EXPECT_FALSE(asked) << "the DOS printer build reports nothing";
            } else if (target[0] != '|') {
                EXPECT_TRUE(asked) << "the printer error dialog";
            }
            // A command gone before its pipe is written to fails the write instead: then the
            // main build asks too.
            if (asked) t.type("n");
            EXPECT_EQ(t.rowText(3).find("Continue?"), std::string::npos);
            EXPECT_EQ(t.rowText(2).find("Printing.."), std::string::npos) << "the job is over";
            EXPECT_EQ(openMenu(t), 0);
            t.press("Esc");
            EXPECT_EQ(openMenu(t), 9) << "the program still takes keys: the quit dialog";
        }
    }
}

}  // namespace
}  // namespace qm::test
