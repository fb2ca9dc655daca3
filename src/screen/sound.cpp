// The warning beep through the speaker port and the counted busy pauses.
#include "program/program.h"
#include "machine/machine.h"
#include "screen/keyboard.h"

namespace qm {

namespace {
constexpr uint16_t speakerPort = 0x61;
constexpr uint32_t busyPauseLoops = 60000;
constexpr uint32_t scrollPauseLoops = 2000;
}  // namespace

// 100 square-wave periods with the speaker data bit; each half period is 2 loops shorter than
// the last, so the pitch rises.
void beep(Program& p) {
    if (p.settings.soundOff) return;
    Machine& m = p.m;
    uint8_t port = uint8_t(m.in(speakerPort) | 0x01);  // timer 2 gate on, and it stays on
    m.out(speakerPort, port);
    uint32_t n = 500;
    for (int period = 0; period < 100; ++period, n -= 2) {
        m.out(speakerPort, uint8_t(port | 0x02));
        m.spin(n);
        m.out(speakerPort, uint8_t(port & ~0x02));
        m.spin(n);
    }
}

void busyPause(Program& p, unsigned times) {
    for (unsigned i = 0; i < times; ++i) p.m.spin(busyPauseLoops);
}

// The mouse repeat pace: (101 - speed) short loops. A speed of 100 or more (a value above
// 100 can only come from an edited data file) gives no pause at all.
void scrollPause(Program& p) {
    unsigned speed = p.settings.mouseScrollSpeed;
    if (speed >= 100) return;
    for (unsigned i = 0; i < 101 - speed; ++i) p.m.spin(scrollPauseLoops);
}

}  // namespace qm
