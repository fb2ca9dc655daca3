#pragma once
// One print pass on the test machine: a real file on C:, a fresh Program of the chosen build
// with the settings and job state a test asks for, and printFile run on the program's thread.
// The printer's bytes, the pass's result and the screen are there to look at afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "print/printEngine.h"
#include "program/program.h"
#include "screen/screenOutput.h"
#include "support/passSettings.h"
#include "support/programOnMachine.h"
#include "support/testMachine.h"

namespace qm::test {

inline const char* buildName(Build b) { return b == Build::biosPrinter ? "quillmate" : "quillmate-dosprint"; }
constexpr Build bothBuilds[] = {Build::biosPrinter, Build::dosPrinter};

// A pass's settings and job state (the file is written as "TEXT.TXT", whatever `name` says).
struct PassSetup : PassSettings {
    std::function<void(Program&)> more;  // anything else, just before the pass
};

struct PassOutcome {
    PassResult result = PassResult::endOfFile;
    uint32_t pageNumber = 0;
    uint16_t startPage = 0;
    uint8_t suppressOutput = 0;
};

// Starts the pass; it has ended when the machine says so (a dialog may be waiting first).
inline void startPass(TestMachine& t, const PassSetup& s, PassOutcome& out) {
    runOnProgram(t, s.build, [s, &out](Program& p) {
        applyPassSettings(p, s);
        if (s.more) s.more(p);
        out.result = printFile(p);
        const PrintState& ps = p.print;
        out.pageNumber = ps.pageNumber;
        out.startPage = ps.startPage;
        out.suppressOutput = ps.suppressOutput;
    });
}

// The whole pass over the file as it stands; it must end without waiting for the user.
inline std::string runPass(TestMachine& t, const PassSetup& s, PassOutcome* outcome = nullptr) {
    PassOutcome out;
    startPass(t, s, out);
    EXPECT_TRUE(t.ended()) << "the pass waits for the user";
    if (outcome) *outcome = out;
    return t.printed();
}

// The same over TEXT.TXT written with `content`.
inline std::string printPass(TestMachine& t, const std::string& content, const PassSetup& s,
                             PassOutcome* outcome = nullptr) {
    t.writeFile("TEXT.TXT", content);
    return runPass(t, s, outcome);
}

// Lines "L001\r\n" to "Lnnn\r\n", each four characters and its line end.
inline std::string numberedLines(int from, int to, const char* end = "\r\n") {
    std::string s;
    char line[16];
    for (int i = from; i <= to; ++i) {
        snprintf(line, sizeof line, "L%03d%s", i, end);
        s += line;
    }
    return s;
}

inline std::string repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Runs `body` once for each build on a fresh machine, with `setup` turned to that build.
inline void onBothBuilds(const std::string& what, const PassSetup& setup,
                         const std::function<void(TestMachine&, const PassSetup&)>& body) {
    for (Build b : bothBuilds) {
        SCOPED_TRACE(what + " / " + buildName(b));
        TestMachine t;
        PassSetup s = setup;
        s.build = b;
        body(t, s);
    }
}

}  // namespace qm::test
