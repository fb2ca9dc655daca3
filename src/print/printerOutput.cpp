/*
 * Sends bytes, numbers and printer codes to the printer and asks the user what to do when one
 * fails, with the flags in p.print as the shared state. Text passes through sendPrinterByte or
 * sendPrinterBytes, which obey suppressOutput, record a failure in printerError and mark the job
 * in jobPrinted; printer codes take the same path with suppression lifted and the mark held back.
 * printerErrorDialog turns a failure into a refusal or into a new startPage and suppressOutput for
 * another pass. endPrinterJob reads jobPrinted and the file count, then resets both, so it belongs
 * after the job's last byte, end codes included.
 */
#include "print/printerOutput.h"

#include <cstring>
#include <string>

#include "machine/machine.h"
#include "print/outputTranslation.h"
#include "program/program.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {
// What a failed BIOS status says to the pass: out of paper, or off line for every other failure.
void noteStatus(PrintState& ps, uint8_t status) {
    if (status & biosPrinter::failed)
        ps.printerError = (status & biosPrinter::paperOut) ? PrinterError::outOfPaper : PrinterError::offLine;
}
}  // namespace

void sendPrinterByte(Program& p, uint8_t byte) {
    PrintState& ps = p.print;
    // Cleared ahead of the suppression test, so a skipped byte leaves no older failure standing.
    ps.printerError = PrinterError::none;
    if (ps.suppressOutput) return;
    if (!ps.sendingCodes) ps.jobPrinted = 1;
    if (p.build == Build::dosPrinter) {
        p.m.dos().printerOutput(byte);
        return;
    }
    noteStatus(ps, p.m.printerOutput(0, byte));
}

size_t sendPrinterBytes(Program& p, const uint8_t* bytes, size_t count) {
    PrintState& ps = p.print;
    if (count == 0) return 0;
    ps.printerError = PrinterError::none;
    // Skipped bytes count as sent, so a caller that advances by the result still moves on.
    if (ps.suppressOutput) return count;
    if (!ps.sendingCodes) ps.jobPrinted = 1;
    if (p.build == Build::dosPrinter) {
        p.m.printerDeviceRun(bytes, count);
        return count;
    }
    uint8_t status = 0;
    // The failed byte is counted too: if the last of 10 fails, the result is 10, so only
    // printerError tells failure from success.
    const size_t sent = p.m.printerOutputRun(0, bytes, count, status);
    noteStatus(ps, status);
    return sent;
}

void sendFormFeed(Program& p) { sendPrinterByte(p, textByte::formFeed); }

void sendPrinterNumber(Program& p, uint16_t value, uint8_t digits, bool keepLeadingZeros) {
    static constexpr uint16_t places[] = {10000, 1000, 100, 10, 1};
    // Index of the highest place printed: 4 digits start at 1000, 2 at 10. With 2 digits, 7 gives
    // 0 (a blank) and then 7. The value must fit its digits, as 123 in 2 would give 12 for the
    // first place, which is no decimal character.
    int first = digits >= 5 ? 0 : digits == 4 ? 1 : digits == 2 ? 3 : 4;
    bool leading = !keepLeadingZeros;
    uint16_t rest = value;
    uint8_t text[5];
    int n = 0;
    for (int i = first; i < 5; ++i) {
        uint16_t digit = uint16_t(rest / places[i]);
        rest = uint16_t(rest % places[i]);
        if (digit != 0) leading = false;
        text[n++] = leading ? uint8_t(' ') : uint8_t('0' + digit);
    }
    p.m.printerDeviceRun(text, size_t(n));  // function 05h for each digit
    // The run above bypasses sendPrinterByte, so the mark is set here.
    p.print.jobPrinted = 1;
}

void sendCodeSlot(Program& p, int slot) {
    const uint8_t* code = p.settings.printerCodeSlot(slot);
    uint8_t saved = p.print.suppressOutput;
    p.print.suppressOutput = 0;
    // Keeps jobPrinted untouched, so a job of nothing but codes still ends as blank.
    p.print.sendingCodes = 1;
    // The count is tested first, so a slot filled to the limit needs no end mark.
    for (int i = 0; i < codeSlot::maxCodes && code[i] != codeSlot::endMark; ++i) sendPrinterByte(p, code[i]);
    p.print.sendingCodes = 0;
    p.print.suppressOutput = saved;
}

void sendStartCodes(Program& p) {
    const SettingsBlock& st = p.settings;
    sendCodeSlot(p, codeSlot::initialize);
    sendCodeSlot(p, codeSlot::formLength);
    sendCodeSlot(p, st.imitateSkip == 0 ? codeSlot::skipPerforation : codeSlot::releaseSkip);
    // Only the value 1 counts as on. The tests are independent; it is selectPitch that leaves at
    // most one of the three set.
    if (st.compressOn == 1) sendCodeSlot(p, codeSlot::compress);
    if (st.picaOn == 1) sendCodeSlot(p, codeSlot::pica);
    if (st.nlqOn == 1) sendCodeSlot(p, codeSlot::nlq);
}

void sendEndCode(Program& p) { sendCodeSlot(p, codeSlot::end); }

void notePrintedFile(Program& p) {
    PrintState& ps = p.print;
    // Copies the whole array whatever the name's length, so currentFileName must be at least as
    // large as jobFirstFile.
    if (ps.jobFiles++ == 0) std::memcpy(ps.jobFirstFile, ps.currentFileName, sizeof ps.jobFirstFile);
}

void endPrinterJob(Program& p) {
    PrintState& ps = p.print;
    // The job's title: the file's host name where the machine knows it, and how many more.
    std::string title;
    if (ps.jobFiles > 0) {
        std::string host;
        // Falls back to the DOS name when the lookup fails or yields nothing; three files give
        // "NAME and 2 more".
        title = p.m.dos().hostName(ps.jobFirstFile, host).ok() && !host.empty() ? host : ps.jobFirstFile;
        if (ps.jobFiles > 1) title += " and " + std::to_string(ps.jobFiles - 1) + " more";
    }
    p.m.printerJobEnded(!ps.jobPrinted, title, !ps.jobPrinted && ps.printerNotReady != 0);
    ps.jobPrinted = 0;
    ps.jobFiles = 0;
}

uint8_t testPrinterReady(Program& p) {
    uint16_t port = p.m.bdaWord(bda::printerPort1);
    uint8_t result = 1;  // no first parallel port: nothing to print on
    if (port != 0) {
        uint8_t reg = p.m.in(uint16_t(port + 1));
        result = 0;
        if (!(reg & lptStatus::error)) result = 1;  // the error line is low while it signals one
        // Tested last so that paper out wins when the error line is signalling as well.
        if (reg & lptStatus::paperEnd) result = 2;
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
    // A button still held from before must come up first, or it could answer the box at once.
    mouseWaitRelease(p);
    waitKeyOrClick(p);
    mouseWaitRelease(p);
    closeWindow(p);
}

namespace {

constexpr uint8_t startPageDigits = 3;

// The dialog's area, rows 1 to 5 across the screen, cleared and framed anew for each step.
void freshDialogArea(Program& p) {
    setWindow(p, 0, 1, 79, 5);
    p.screen.textAttr = p.settings.cursorColour;
    clearWindow(p);
    drawFrame(p);
}

uint8_t waitDialogKey(Program& p) { return upcase(charOf(waitTakeKey(p))); }

// "Page number to start at: " until the answer is empty or a number; sets startPage and
// suppressOutput.
void askRestartPage(Program& p) {
    PrintState& ps = p.print;
    for (;;) {
        freshDialogArea(p);
        gotoCell(p, 3, 1);
        writeCoded(p, "Page number to start at: ");
        setHardwareCursor(p);
        showCursor(p);
        uint8_t buffer[2 + startPageDigits + 2] = {startPageDigits};
        lineInput(p, buffer);
        hideCursor(p);
        if (buffer[2] == 0x0D) {  // empty, also Esc before anything was typed: page 1
            ps.startPage = 1;
            ps.suppressOutput = 0;
            return;
        }
        unsigned page = 0;
        if (lineInputNumber(buffer, page)) {  // Esc after typing is no number: asked again
            ps.startPage = uint16_t(page);
            // Page 12 suppresses the text of the coming pass, while 0 or 1 prints from the start.
            ps.suppressOutput = ps.startPage > 1;
            return;
        }
        beep(p);
    }
}

}  // namespace

ErrorDialogAnswer printerErrorDialog(Program& p) {
    PrintState& ps = p.print;
    setWindow(p, 0, 1, 79, 5);
    p.screen.textAttr = p.settings.cursorColour;
    openWindow(p);
    drawFrame(p);
    gotoCell(p, 3, 2);
    writeCoded(p, ps.printerError == PrinterError::outOfPaper ? "Out of Paper! Continue?  (y/n)"
                                                              : "OFF Line!     Continue?  (y/n)");
    beep(p);
    for (;;) {
        uint8_t answer = waitDialogKey(p);
        if (answer == 'Y') break;
        if (answer == 'N' || answer == key::chr::esc) {
            // Lasts only until the next byte is sent, which clears printerError, so it has to be
            // tested before then.
            ps.printerError = PrinterError::declined;
            closeWindow(p);
            return ErrorDialogAnswer::declined;
        }
    }
    ps.printerError = PrinterError::none;
    askRestartPage(p);
    freshDialogArea(p);
    gotoCell(p, 3, 1);
    writeCoded(p, "Make sure printer is ready! Set printer paper to top of page & press a key");
    waitForKey(p);  // left in the buffer: the next pass empties it
    closeWindow(p);
    return ErrorDialogAnswer::resume;
}

}  // namespace qm
