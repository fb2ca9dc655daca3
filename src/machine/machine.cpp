#include "machine/machineImpl.h"

namespace qm {

namespace {
constexpr uint16_t colourCrt = 0x3D4, monoCrt = 0x3B4, lpt1 = 0x378;
}

Machine::Machine(MachineConfig config) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.host = config.host;
    if (!config.clock) config.clock = &hostClock();
    if (config.drives.empty()) config.drives.push_back({'C', "/"});
    s.printer = std::make_unique<PrinterPort>(std::move(config.printer));
    s.config = std::move(config);

    // Equipment word: bits 4-5 = initial video mode (10 = 80x25 colour, 11 = 80x25 mono),
    // bit 1 numeric coprocessor absent, bit 0 diskette present, bits 14-15 printer count.
    uint16_t equipment = 0x0001 | (s.config.mono ? 0x0030 : 0x0020);
    if (s.printer->present()) equipment |= 0x4000;
    setBdaWord(bda::equipment, equipment);
    setBdaWord(bda::printerPort1, s.printer->present() ? lpt1 : 0);
    setBdaWord(bda::crtPort, s.config.mono ? monoCrt : colourCrt);
    setBdaWord(bda::keyboardHead, bda::keyboardRing);
    setBdaWord(bda::keyboardTail, bda::keyboardRing);
    s.bda[bdaPrivate::videoMode] = s.config.mono ? 7 : 3;
    setBdaWord(bdaPrivate::columns, 80);
    s.bda[bdaPrivate::lastRow] = 24;
    setBdaWord(bdaPrivate::cursorShape, 0x0607);
    setBdaWord(bdaPrivate::memorySize, 640);

    // The screen at power-on: blanks in light grey on black.
    uint8_t* v = impl_->video->data();
    for (int i = 0; i < 4000; i += 2) {
        v[i] = ' ';
        v[i + 1] = 0x07;
    }

    s.mouse = makeMouseDriver(*this, s, s.config.mouse);
    s.dos = makeDos(*this);
}

Machine::~Machine() {
    try {
        impl_->printer->flush();
    } catch (...) {}
}

uint8_t* Machine::videoMemory() { return impl_->video->data(); }
uint8_t* Machine::biosDataArea() { return impl_->bda.data(); }

uint16_t Machine::bdaWord(int offset) const {
    if (offset < 0 || offset > 254) return 0;
    return uint16_t(impl_->bda[size_t(offset)] | impl_->bda[size_t(offset) + 1] << 8);
}

void Machine::setBdaWord(int offset, uint16_t value) {
    if (offset < 0 || offset > 254) return;
    impl_->bda[size_t(offset)] = uint8_t(value);
    impl_->bda[size_t(offset) + 1] = uint8_t(value >> 8);
    // The program empties the keyboard buffer by setting one pointer to the other: the rest of
    // a paste goes with it (the keyboard services move the pointers on their own).
    if ((offset == bda::keyboardHead || offset == bda::keyboardTail) &&
        bdaWord(bda::keyboardHead) == bdaWord(bda::keyboardTail))
        impl_->paste.clear();
}

uint8_t Machine::in(uint16_t port) {
    Impl& s = *impl_;
    switch (port) {
    case 0x3DA:
    case 0x3BA:
        // Bit 0 (display enable off) and bit 3 (vertical retrace) flip on every read, so a
        // loop that waits for the end and then the start of a retrace ends at once.
        s.retracePhase ^= 1;
        return s.retracePhase ? 0x09 : 0x00;
    case 0x379: return s.printer->statusRegister();
    case 0x61: return s.port61;
    default: return 0xFF;
    }
}

void Machine::out(uint16_t port, uint8_t value) {
    Impl& s = *impl_;
    if (port != 0x61) return;
    bool rising = !(s.port61 & 0x02) && (value & 0x02);
    s.port61 = value;
    if (!rising) return;
    // A beep is played as 100 speaker cycles (bit 1 set, then cleared): the host hears one
    // beep on the first rising edge of every 100, so a whole beep sounds once.
    if (s.speakerEdges++ % 100 == 0) {
        ++s.beeps;
        s.host->beep(*this);
    }
}

void Machine::spin(uint32_t iterations) { impl_->host->spin(*this, iterations); }

void Machine::inputPolled() { hostPolled(*this, *impl_); }

bool hostPolled(Machine& m, Machine::Impl& s) {
    if (s.pollsToSkip != 0) {
        --s.pollsToSkip;
        return false;
    }
    s.host->busy(m);
    return true;
}

void Machine::skipPolls(uint32_t polls) { impl_->pollsToSkip = polls; }

void noteInputArrived(Machine::Impl& s) { ++s.arrivals; }

void Machine::releaseTimeSlice() {
    Impl& s = *impl_;
    if (s.arrivals != s.arrivalsAtRelease) {
        // Something came after the program's polls may have looked: it polls again first.
        s.arrivalsAtRelease = s.arrivals;
        s.host->busy(*this);
        return;
    }
    waitForInput(*this, s);
}

void waitForInput(Machine& m, Machine::Impl& s) {
    s.printer->flush();
    s.host->idle(m);
    s.arrivalsAtRelease = s.arrivals;
}

Host& Machine::host() { return *impl_->host; }
const MachineConfig& Machine::config() const { return impl_->config; }
const MachineClock& Machine::clock() const { return *impl_->config.clock; }
PrinterPort& Machine::printerPort() { return *impl_->printer; }
Mouse& Machine::mouse() { return *impl_->mouse; }
Dos& Machine::dos() { return *impl_->dos; }

uint16_t Machine::shownCell(int row, int col) const {
    if (row < 0 || row > 24 || col < 0 || col > 79) return 0;
    const uint8_t* v = impl_->video->data() + (row * 80 + col) * 2;
    uint16_t cell = uint16_t(v[0] | v[1] << 8);
    const Mouse& mouse = *impl_->mouse;
    if (mouse.pointerShown()) {
        int prow = 0, pcol = 0;
        mouse.pointerCell(prow, pcol);
        if (prow == row && pcol == col) cell = mouse.applyPointer(cell);
    }
    return cell;
}

uint8_t Machine::printerOutput(uint8_t printer, uint8_t byte) {
    if (printer != 0) return 0x09;  // only the first port exists: time-out, I/O error
    return impl_->printer->biosOutput(byte);
}

size_t Machine::printerOutputRun(uint8_t printer, const uint8_t* bytes, size_t count, uint8_t& status) {
    if (count == 0) return 0;
    if (printer != 0) {
        status = 0x09;
        return 1;
    }
    return impl_->printer->biosOutputRun(bytes, count, status);
}

void Machine::printerDeviceRun(const uint8_t* bytes, size_t count) {
    for (size_t at = 0; at < count;) {
        at += impl_->printer->deviceOutputRun(bytes + at, count - at);
        if (at < count) impl_->dos->printerOutput(bytes[at++]);
    }
}

}  // namespace qm
