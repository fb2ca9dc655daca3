#pragma once
// Runs a small piece of the program on the test machine: a fresh Program (defaults, video
// detected) is handed to `body` on the program's thread.
#include <functional>

#include "program/program.h"
#include "screen/screenOutput.h"
#include "support/testMachine.h"

namespace qm::test {

inline void runOnProgram(TestMachine& t, std::function<void(Program&)> body) {
    t.start([body](Machine& m) {
        Program p(m, Build::biosPrinter);
        detectVideo(p);
        body(p);
        return 0;
    });
}

} // namespace qm::test
