#pragma once
// The host is what the machine runs on: a terminal (src/terminal) or the test machine
// (tests/). The machine calls it at the few points where time passes or the outside
// world may speak: input polls, waits for input, busy loops and the speaker.
#include <cstdint>
#include <ctime>

namespace qm {

class Machine;

class Host {
public:
    virtual ~Host() = default;

    // The program waits for input: it released its time slice (Machine::releaseTimeSlice) or
    // read a key with the ring empty (keyboard 00h). Block until input may have arrived: a
    // terminal waits in ppoll(), the test machine hands control back to the test. May throw
    // MachineHalt to end the program.
    virtual void idle(Machine& m) = 0;

    // The program polled for input (keyboard 01h, mouse 03h/05h) and goes on working whatever
    // the answer. A chance to read pending terminal input and redraw; must be cheap when
    // called often.
    virtual void busy(Machine& m) = 0;

    // A counted busy loop of the PC: 60000 iterations are one busyPause (about 40 ms).
    virtual void spin(Machine& m, uint32_t iterations) = 0;

    // The speaker sounded one beep.
    virtual void beep(Machine& m) = 0;

    // The wall clock in local time, for the DOS date and time: the real clock unless the
    // host keeps its own (the test machine can be set to any moment).
    virtual void localNow(std::tm& local, int& hundredths);
};

// Thrown out of a machine call when the host switches the machine off (tests ending a
// program that is still running, SIGTERM on a terminal). The program never catches it.
struct MachineHalt {};

}  // namespace qm
