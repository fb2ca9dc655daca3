#pragma once
// Runs a small piece of the program on the test machine: a fresh Program of a build (the first
// unless said; defaults, video detected) is handed to `body` on the program's thread.
#include <cstdint>
#include <functional>

#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/screenOutput.h"
#include "support/testMachine.h"

namespace qm::test {

inline void runOnProgram(TestMachine& t, Build build, std::function<void(Program&)> body) {
    t.start([build, body](Machine& m) {
        Program p(m, build);
        detectVideo(p);
        body(p);
        return 0;
    });
}

inline void runOnProgram(TestMachine& t, std::function<void(Program&)> body) {
    runOnProgram(t, Build::biosPrinter, std::move(body));
}

// The busy loops `body` spins on a fresh machine: what one pause or one beep costs, for a test
// that counts pauses or beeps without restating their loops (tests/screen/keyboardSoundTest.cpp
// pins the lengths themselves).
inline uint64_t spinsOf(std::function<void(Program&)> body) {
    TestMachine t;
    runOnProgram(t, std::move(body));
    return t.spinIterations();
}

// One scroll pause, the mouse repeat's pace, at `speed` (the default speed unless said).
inline uint64_t scrollPauseSpins(uint8_t speed = defaultSettings().mouseScrollSpeed) {
    return spinsOf([speed](Program& p) {
        p.settings.mouseScrollSpeed = speed;
        scrollPause(p);
    });
}

// One busy pause (a message's time on the screen is a number of them).
inline uint64_t busyPauseSpins() {
    return spinsOf([](Program& p) { busyPause(p); });
}

inline uint64_t beepSpins() {
    return spinsOf([](Program& p) { beep(p); });
}

}  // namespace qm::test
