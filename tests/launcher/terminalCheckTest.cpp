// The terminal check: terminals that cannot place the cursor are refused with one line, the
// xterm-like ones and the Linux console pass, and a name terminfo does not know passes too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "launcher/terminalCheck.h"
#include "support/scratchDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(TerminalCheck, TerminalsWithoutCursorAddressingAreRefused) {
    // The cast gives the braced list a single element type; a bare nullptr beside string literals
    // would leave the loop's type undeducible.
    for (const char* term : {static_cast<const char*>(nullptr), "", "dumb"}) {
        std::optional<std::string> refusal = terminalRefusal(term);
        ASSERT_TRUE(refusal) << (term ? term : "(unset)");
        EXPECT_EQ(refusal->find('\n'), std::string::npos);
        // Null and empty share the "not set" message, so of the three names only "dumb" is looked
        // for by its own name.
        EXPECT_NE(refusal->find(term && *term ? "TERM=dumb names a terminal that cannot place the cursor"
                                              : "TERM is not set"),
                  std::string::npos)
            << *refusal;
    }
}

TEST(TerminalCheck, XtermLikeTerminalsAndTheLinuxConsolePass) {
    for (const char* term : {"xterm", "xterm-256color", "screen", "tmux-256color", "rxvt-unicode", "linux",
                             "vt100", "qm-no-such-terminal"})
        EXPECT_FALSE(terminalRefusal(term)) << term;
}

// Entries of our own, compiled with tic into a private terminfo directory.
TEST(TerminalCheck, TerminfoDecidesForTheNamesItKnows) {
    const qm::test::ScratchDir scratch("qm-terminfo");
    const fs::path& dir = scratch.path();
    const fs::path source = dir / "entries.src";
    // The unnamed stream is closed at the end of this statement, so the entries are on disk before
    // tic reads them. Only qm-screen should pass: qm-glass has no cup, and qm-printer has cup but
    // is marked hc, a hardcopy terminal.
    std::ofstream(source) << "qm-glass|a glass teletype, am, cols#80, lines#24, bel=^G, cr=\\r,\n"
                             "qm-printer|a printing terminal with a cursor move, hc, cols#80,\n"
                             "\tcup=\\E[%i%p1%d;%p2%dH,\n"
                             "qm-screen|a screen that places the cursor, cols#80, lines#25,\n"
                             "\tcup=\\E[%i%p1%d;%p2%dH,\n";
    const std::string compile = "tic -x -o '" + dir.string() + "' '" + source.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(compile.c_str()), 0) << "tic failed";
    const char* old = std::getenv("TERMINFO");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("TERMINFO", dir.c_str(), 1);

    // All three answers are taken before the first check, so TERMINFO is already restored when a
    // failing ASSERT leaves the test.
    std::optional<std::string> glass = terminalRefusal("qm-glass");
    std::optional<std::string> printer = terminalRefusal("qm-printer");
    std::optional<std::string> screen = terminalRefusal("qm-screen");

    if (old) ::setenv("TERMINFO", saved.c_str(), 1);
    else ::unsetenv("TERMINFO");
    ASSERT_TRUE(glass);
    EXPECT_NE(glass->find("TERM=qm-glass names"), std::string::npos) << *glass;
    EXPECT_TRUE(printer);
    // The message is evaluated only when the check fails, which is just when screen holds a
    // refusal to print.
    EXPECT_FALSE(screen) << *screen;
}

}  // namespace
}  // namespace qm
