// A real printer target that fails in the middle of a pass: a capture file in a directory that
// does not exist. The main build shows the printer error dialog and ends the pass as answered;
// the DOS printer build goes on to the end of the file. Neither hangs.
#include <gtest/gtest.h>

#include <string>

#include "print/printRun.h"
#include "support/scratchDir.h"

namespace qm::test {
namespace {

TEST(PrinterTargetFaults, AFileThatCannotBeWritten) {
    const std::string text = numberedLines(1, 999);  // 6000 bytes: the port hands 4096 at once
    for (Build b : bothBuilds) {
        SCOPED_TRACE(buildName(b));
        TestMachineOptions o;
        ScratchDir scratch;  // sure not to hold the missing one
        o.printerTarget = (scratch / "missing" / "capture.prn").string();
        TestMachine t(o);
        t.writeFile("TEXT.TXT", text);
        PassSetup s;
        s.build = b;
        PassOutcome out;
        startPass(t, s, out);
        if (b == Build::biosPrinter) {
            ASSERT_FALSE(t.ended()) << "the dialog asks";
            EXPECT_EQ(t.rowText(3).substr(2, 30), "OFF Line!     Continue?  (y/n)");
            t.press("n");
            ASSERT_TRUE(t.ended());
            EXPECT_EQ(out.result, PassResult::printerDeclined);
        } else {
            ASSERT_TRUE(t.ended()) << "the DOS printer build reports nothing";
            EXPECT_EQ(out.result, PassResult::endOfFile);
        }
        EXPECT_FALSE(std::filesystem::exists(o.printerTarget));
    }
}

}  // namespace
}  // namespace qm::test
