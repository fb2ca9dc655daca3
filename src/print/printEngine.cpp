// One print pass. The file is read chunk by chunk into the start of the shared file buffer
// and each byte goes through translation, the form-feed drop, the filter and the print mode's
// blank-line rule before it is counted and sent. After every byte sent the printer's state is
// looked at, and the keyboard after every byte or run of plain bytes (at most a line's width),
// so that a failed byte or Esc stops the pass at once.
#include "print/printEngine.h"

#include <algorithm>

#include "machine/machine.h"
#include "print/outputTranslation.h"
#include "print/pageHeader.h"
#include "print/passRules.h"
#include "print/print.h"
#include "print/printerOutput.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t progressRow = 2;
constexpr uint8_t pageCounterCol = 30;
constexpr uint8_t openFailedAttr = 0x40;

// What processing one byte asks of the pass.
enum class ByteOutcome { goOn, rangeEnded };

void progressArea(Program& p, uint8_t attribute) {
    setWindow(p, 1, 1, 78, 3);
    p.screen.textAttr = attribute;
    clearWindow(p);
}

void showPageNumber(Program& p) {
    p.screen.textAttr = p.settings.hiliteColour;
    showNumber(p, progressRow, pageCounterCol, p.print.pageNumber, 5, true);
}

void drawProgressWindow(Program& p) {
    progressArea(p, p.settings.hiliteColour);
    gotoCell(p, progressRow, 45);
    writeCoded(p, " Printing.. Press [Esc] to abort");
    gotoCell(p, progressRow, 1);
    writeCoded(p, " ");
    writeCoded(p, p.print.currentFileName);
    gotoCell(p, progressRow, 20);
    writeCoded(p, " PAGE # : ");
    p.print.pageNumber = 1;
    showPageNumber(p);
}

void closeInput(Program& p) {
    if (!p.print.inputOpen) return;
    p.m.dos().close(p.print.inputHandle);
    p.print.inputOpen = 0;
}

// The file cannot be opened or read: its name and the message in the progress area, a beep,
// and a key or a click.
PassResult openFailure(Program& p) {
    progressArea(p, openFailedAttr);
    p.screen.winLeft = 2;  // the message's CR starts row 3 at column 2
    gotoCell(p, progressRow, 2);
    writeCoded(p, p.print.currentFileName);
    writeCoded(p, "\rFile not found!  Press a key");
    beep(p);
    mouseWaitRelease(p);
    waitKeyOrClick(p);
    mouseWaitRelease(p);
    flushKeyboard(p);
    closeInput(p);
    return PassResult::openFailed;
}

// The due number of the line that begins now: sent as five digits and a blank, or, on a
// suppressed page, only counted.
void lineNumberDue(Program& p) {
    PrintState& ps = p.print;
    if (!ps.suppressOutput) {
        sendPrinterNumber(p, ps.lineNumber, printPage::lineNumberDigits);
        sendPrinterByte(p, textByte::space);
    }
    ++ps.lineNumber;
}

// pageLine has just gone back to 0. True when the range's last page is done.
bool pageEnd(Program& p) {
    PrintState& ps = p.print;
    const SettingsBlock& st = p.settings;
    bool wasSuppressed = ps.suppressOutput;
    if (ps.pageNumber + 1 >= ps.startPage) ps.suppressOutput = 0;
    if (p.cmd.pageRangeMode && ps.lastPage <= ps.pageNumber) ps.rangeDone = 1;
    ++ps.pageNumber;
    showPageNumber(p);
    if (wasSuppressed && !ps.suppressOutput) {
        // The first printed page of a range: it goes on the sheet below the header that the
        // file's top put out, so no form feed.
        if (st.headerOff == 0) ps.pageLine = printPage::headerLinesAtRange;
    } else if (st.imitateSkip == 1 && !ps.suppressOutput) {
        sendFormFeed(p);
    }
    return ps.rangeDone;
}

// The byte reaches the sending step: sent (a CR at column 0 is withheld), counted, and the
// line and page it completes are dealt with.
ByteOutcome sendAndCount(Program& p, uint8_t b) {
    PrintState& ps = p.print;
    if (!(b == textByte::cr && ps.lineColumn == 0)) sendPrinterByte(p, b);
    if (countLineByte(p, b) && countLine(p) && pageEnd(p)) return ByteOutcome::rangeEnded;
    if (b == textByte::lf && p.settings.lineNumbers == 1) lineNumberDue(p);
    return ByteOutcome::goOn;
}

ByteOutcome processByte(Program& p, uint8_t b) {
    if (!printedByte(p, b)) return ByteOutcome::goOn;
    return sendAndCount(p, b);
}

// The last byte sent failed (main build; declined is the user's earlier No, not a failure).
bool printerFailed(const PrintState& ps) {
    return ps.printerError == PrinterError::outOfPaper || ps.printerError == PrinterError::offLine;
}

// After every input byte: a failed byte asks the user (main build), then a waiting Esc.
// Answers that end the pass give its result.
bool checksEndPass(Program& p, PassResult& result) {
    PrintState& ps = p.print;
    if (p.build == Build::biosPrinter && printerFailed(ps)) {
        ErrorDialogAnswer answer = printerErrorDialog(p);
        closeInput(p);
        result = answer == ErrorDialogAnswer::resume ? PassResult::reprint : PassResult::printerDeclined;
        return true;
    }
    switch (escapeCheck(p)) {
    case EscapeAnswer::continuePrinting: return false;
    case EscapeAnswer::thisFile: result = PassResult::fileAborted; break;
    case EscapeAnswer::abortAll: result = PassResult::jobAborted; break;
    }
    sendFormFeed(p);
    closeInput(p);
    return true;
}

enum class RunOutcome { goOn, rangeEnded, passEnded };

// A run of plain bytes, each sent and counted as processByte and checksEndPass take it, in
// pieces that end where the line wraps: the printer's state is looked at after every byte,
// the keyboard after every piece (at most a line's width of bytes).
RunOutcome printPlainRun(Program& p, const uint8_t* b, size_t n, PassResult& ended) {
    PrintState& ps = p.print;
    plainRunThins(ps, p.settings.printMode, b, n);
    for (size_t at = 0; at < n;) {
        // Up to and including the byte that wraps the line (the 81st).
        const size_t piece = std::min<size_t>(n - at, printPage::lineWidth + 1u - ps.lineColumn);
        const size_t sent = sendPrinterBytes(p, b + at, piece);
        at += sent;
        ps.lineColumn = uint8_t(ps.lineColumn + sent);
        if (ps.lineColumn > printPage::lineWidth) {
            ps.lineColumn = 0;
            if (countLine(p) && pageEnd(p)) return RunOutcome::rangeEnded;
        }
        if (checksEndPass(p, ended)) return RunOutcome::passEnded;
    }
    return RunOutcome::goOn;
}

}  // namespace

PassResult printFile(Program& p) {
    PrintState& ps = p.print;
    const SettingsBlock& st = p.settings;
    Dos& dos = p.m.dos();

    flushKeyboard(p);
    ps.lineColumn = 0;
    ps.lineNumber = 1;
    ps.blankRun = 0;
    ps.rangeDone = 0;
    DosResult opened = dos.open(ps.currentFileName, 0);
    if (!opened.ok()) return openFailure(p);
    ps.inputHandle = opened.ax;
    ps.inputOpen = 1;
    DosDate date = dos.getDate();
    DosTime time = dos.getTime();
    ps.passYear = date.year;
    ps.passMonth = date.month;
    ps.passDay = date.day;
    ps.passHour = time.hour;
    ps.passMinute = time.minute;
    drawProgressWindow(p);

    ps.pageLine = 0;
    if (st.headerOff == 0) {
        // The header reaches the paper also while the first pages of a range are suppressed.
        uint8_t saved = ps.suppressOutput;
        ps.suppressOutput = 0;
        printHeader(p);
        ps.suppressOutput = saved;
        ps.pageLine = printPage::headerLinesAtStart;
    }
    if (st.lineNumbers == 1) lineNumberDue(p);

    const PlainBytes plain = printedInBulk(p);
    for (;;) {
        DosResult got = dos.read(ps.inputHandle, p.fileBuffer, printPage::chunkSize);
        if (!got.ok()) return openFailure(p);
        const uint16_t count = got.ax;
        for (size_t i = 0; i < count; ++i) {
            PassResult ended;
            // The LF behind a CR, and other bytes outside the set in a row, need no search.
            const size_t end = plain.in[p.fileBuffer[i]] ? plainRunEnd(plain, p.fileBuffer, i, count) : i;
            if (end > i) {
                RunOutcome run = printPlainRun(p, p.fileBuffer + i, end - i, ended);
                if (run == RunOutcome::passEnded) return ended;
                if (run == RunOutcome::rangeEnded) {
                    closeInput(p);
                    return PassResult::rangeComplete;
                }
            }
            if (end == count) break;
            i = end;
            if (processByte(p, p.fileBuffer[i]) == ByteOutcome::rangeEnded) {
                closeInput(p);
                return PassResult::rangeComplete;
            }
            if (checksEndPass(p, ended)) return ended;
        }
        if (count < printPage::chunkSize) break;
    }
    closeInput(p);
    sendFormFeed(p);
    return PassResult::endOfFile;
}

}  // namespace qm
