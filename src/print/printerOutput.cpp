#include "print/printerOutput.h"

#include "machine/machine.h"
#include "print/outputTranslation.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

// BIOS printer status bits that mean the byte did not go out: time-out, out of paper, I/O
// error. Bit 7 set means "not busy", the normal state of a ready printer, so it is no failure.
constexpr uint8_t biosFailed = 0x29;
constexpr uint8_t biosPaperOut = 0x20;
// Status register bits read by the readiness test.
constexpr uint8_t regErrorLine = 0x08;  // low while the printer signals an error
constexpr uint8_t regPaperEnd = 0x20;

} // namespace

void sendPrinterByte(Program& p, uint8_t byte) {
    PrintState& s = p.print;
    s.printerError = PrinterError::none;
    if (s.suppressOutput) return;
    if (p.build == Build::dosPrinter) {
        p.m.dos().printerOutput(byte);
        return;
    }
    uint8_t status = p.m.printerOutput(0, byte);
    if (status & biosFailed)
        s.printerError = (status & biosPaperOut) ? PrinterError::outOfPaper : PrinterError::offLine;
}

void sendFormFeed(Program& p) { sendPrinterByte(p, textByte::formFeed); }

void sendPrinterNumber(Program& p, uint16_t value, uint8_t digits, bool keepLeadingZeros) {
    static constexpr uint16_t places[] = {10000, 1000, 100, 10, 1};
    int first = digits >= 5 ? 0 : digits == 4 ? 1 : digits == 2 ? 3 : 4;
    bool leading = !keepLeadingZeros;
    uint16_t rest = value;
    for (int i = first; i < 5; ++i) {
        uint16_t digit = uint16_t(rest / places[i]);
        rest = uint16_t(rest % places[i]);
        if (digit != 0) leading = false;
        p.m.dos().printerOutput(leading ? uint8_t(' ') : uint8_t('0' + digit));
    }
}

void sendCodeSlot(Program& p, int slot) {
    const uint8_t* code = p.settings.printerCodeSlot(slot);
    uint8_t saved = p.print.suppressOutput;
    p.print.suppressOutput = 0;
    for (int i = 0; i < codeSlot::maxCodes && code[i] != codeSlot::endMark; ++i)
        sendPrinterByte(p, code[i]);
    p.print.suppressOutput = saved;
}

void sendStartCodes(Program& p) {
    const SettingsBlock& st = p.settings;
    sendCodeSlot(p, codeSlot::initialize);
    sendCodeSlot(p, codeSlot::formLength);
    sendCodeSlot(p, st.imitateSkip == 0 ? codeSlot::skipPerforation : codeSlot::releaseSkip);
    if (st.compressOn == 1) sendCodeSlot(p, codeSlot::compress);
    if (st.picaOn == 1) sendCodeSlot(p, codeSlot::pica);
    if (st.nlqOn == 1) sendCodeSlot(p, codeSlot::nlq);
}

void sendEndCode(Program& p) { sendCodeSlot(p, codeSlot::end); }

uint8_t testPrinterReady(Program& p) {
    uint16_t port = p.m.bdaWord(bda::printerPort1);
    uint8_t result = 1;  // no first parallel port: nothing to print on
    if (port != 0) {
        uint8_t reg = p.m.in(uint16_t(port + 1));
        result = 0;
        if (!(reg & regErrorLine)) result = 1;
        if (reg & regPaperEnd) result = 2;
    }
    p.print.printerNotReady = result;
    p.cmd.paperOutAtLastTest = result == 2;
    return result;
}

void showNotReadyBox(Program& p) {
    setWindow(p, 20, 10, 60, 12);
    p.screen.textAttr = p.settings.cursorColour;
    openWindow(p);
    gotoCell(p, 11, 21);
    writeCoded(p, "PRINTER NOT READY or Serial Printer.");
    mouseWaitRelease(p);
    waitKeyOrClick(p);
    mouseWaitRelease(p);
    closeWindow(p);
}

ErrorDialogAnswer printerErrorDialog(Program& p) {
    p.print.printerError = PrinterError::declined;
    return ErrorDialogAnswer::declined;
}

} // namespace qm
