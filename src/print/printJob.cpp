// The print job: the marked files of the list page one after the other, or the file under
// the cursor (optionally a range of its pages), between the start codes and the End code; the
// confirmation box, the page-range window and the Esc dialog that a pass consults.
#include <cstring>

#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "print/framedBox.h"
#include "print/print.h"
#include "print/printEngine.h"
#include "print/printerOutput.h"
#include "program/program.h"
#include "machine/machine.h"
#include "machine/bios/keyCodes.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t escScan = key::scanOf(key::esc);
constexpr uint8_t nameCapacity = 65;
constexpr uint8_t pageDigits = 3;

// One file through printFile, again from its first byte after each Yes in the printer error
// dialog, with the start codes sent anew (the user has set the paper to the top of a sheet).
PassResult runPass(Program& p) {
    // The printer's own output file is not printed into itself: the printer is not ready.
    FileIdentity file;
    if (p.m.dos().identity(p.print.currentFileName, file).ok() && p.m.printerWritesTo(file)) {
        p.print.printerNotReady = 1;
        return PassResult::jobAborted;
    }
    notePrintedFile(p);
    for (;;) {
        PassResult result = printFile(p);
        if (result != PassResult::reprint) return result;
        sendStartCodes(p);
    }
}

bool nextFileFollows(PassResult result) {
    return result == PassResult::endOfFile || result == PassResult::fileAborted;
}

// The marked entries from the one the search stopped on. Ends with the result of the last pass.
PassResult printMarkedFiles(Program& p) {
    PrintState& ps = p.print;
    FileListState& fl = p.fileList;
    for (;;) {
        toggleMark(p);  // a marked file dated today keeps its today mark
        std::memcpy(ps.currentFileName, fl.nameBuffer, sizeof fl.nameBuffer);
        nextCell(p);
        ps.searchRow = p.screen.cursorRow;
        ps.searchCol = p.screen.cursorCol;
        PassResult result = runPass(p);
        if (!nextFileFollows(result)) return result;
        gotoCell(p, ps.searchRow, ps.searchCol);
        if (!findNextMarked(p, nullptr)) return result;
    }
}

// The file under the cursor, confirmed or renamed, and in page-range mode its range. False
// when the user cancelled; otherwise `result` holds the pass's result.
bool printSingleFile(Program& p, PassResult& result) {
    PrintState& ps = p.print;
    gotoCell(p, ps.jobRow, ps.jobCol);
    readCellName(p, ps.currentFileName);
    if (!confirmPrintFile(p)) return false;
    if (p.cmd.pageRangeMode) {
        if (!askPageRange(p)) return false;
        ps.suppressOutput = ps.startPage > 1 ? 1 : 0;
    }
    result = runPass(p);
    return true;
}

bool printJob(Program& p) {
    PrintState& ps = p.print;
    FileListState& fl = p.fileList;
    ps.suppressOutput = 0;
    ps.rangeDone = 0;
    // What became of the last job's last byte (a refused End code is not reported) is no
    // state of this job's printer.
    ps.printerError = PrinterError::none;
    ps.jobPrinted = 0;
    ps.jobFiles = 0;
    fl.markedFileFound = 0;
    fl.noMoreFiles = 0;
    fl.visibleWalk = 0;
    ps.jobRow = fl.listRow;
    ps.jobCol = fl.listCol;
    gotoCell(p, fileTable::firstRow, fileTable::firstCol);

    ps.printerNotReady = 0;
    bool notReady = p.build == Build::biosPrinter && testPrinterReady(p) != 0;
    if (!notReady) {
        sendStartCodes(p);
        PassResult result = PassResult::endOfFile;
        if (!p.cmd.pageRangeMode && findNextMarked(p, nullptr)) result = printMarkedFiles(p);
        else printSingleFile(p, result);
        if (result == PassResult::openFailed) {
            // No End code and no further files; the loop rebuilds the list.
            ps.suppressOutput = 0;
            endPrinterJob(p);
            fl.listRow = ps.jobRow;
            fl.listCol = ps.jobCol;
            return true;
        }
    }

    if (ps.inputOpen) {
        p.m.dos().close(ps.inputHandle);
        ps.inputOpen = 0;
    }
    notReady = notReady || ps.printerNotReady != 0;
    beep(p);
    if (notReady) showNotReadyBox(p);
    else sendEndCode(p);
    endPrinterJob(p);
    ps.suppressOutput = 0;
    fl.listRow = ps.jobRow;
    fl.listCol = ps.jobCol;
    restoreListCursor(p);
    drawListFrame(p);
    drawPathBar(p);
    return false;
}

}  // namespace

ListChange runPrintJob(Program& p, PrintScope scope) {
    // The job's steps and the engine (on every page) read the scope as pageRangeMode; it holds
    // for this job alone (the preview, which shares the engine's page count, finds it off).
    p.cmd.pageRangeMode = scope == PrintScope::pageRange ? 1 : 0;
    bool rebuild = printJob(p);
    p.cmd.pageRangeMode = 0;
    return rebuild ? ListChange::changed : ListChange::none;
}

bool confirmPrintFile(Program& p) {
    PrintState& ps = p.print;
    const SettingsBlock& st = p.settings;
    uint8_t row = ps.jobRow, col = ps.jobCol;
    p.fileList.noMoreFiles = 1;
    openFramedBox(p, uint8_t(col - 1), uint8_t(row - 1), uint8_t(col + 13), uint8_t(row + 1), st.hiliteColour);
    mouseHide(p);
    writePlain(p, row, col, ps.currentFileName, st.hiliteColour);
    mouseShow(p);
    gotoCell(p, row, col);
    setHardwareCursor(p);
    showCursor(p);

    bool accepted = false;
    uint16_t key = waitForKey(p);
    if (charOf(key) == key::chr::enter) {
        accepted = true;
    } else if (charOf(key) != key::chr::esc) {
        // Any other key starts a name of its own, that key its first character.
        std::memset(ps.currentFileName, 0, sizeof ps.currentFileName);
        closeFramedBox(p);
        openFramedBox(p, 1, uint8_t(row - 1), 69, uint8_t(row + 1), st.hiliteColour);
        gotoCell(p, row, 2);
        setHardwareCursor(p);
        uint8_t buffer[2 + nameCapacity + 2] = {nameCapacity};
        lineInput(p, buffer);
        if (buffer[1] != lineInputEscaped) {
            std::memcpy(ps.currentFileName, buffer + 2, buffer[1]);
            ps.currentFileName[buffer[1]] = 0;
            accepted = true;
        }
    }
    closeFramedBox(p);
    hideCursor(p);
    flushKeyboard(p);
    return accepted;
}

namespace {

// One page number at (row, 27): empty gives `empty`; Esc gives false. A non-digit beeps and
// asks again; so does a number below `atLeast`, without the beep.
bool askPage(Program& p, uint8_t row, const char* label, uint16_t empty, uint16_t atLeast, uint16_t& page) {
    const SettingsBlock& st = p.settings;
    for (;;) {
        // The pointer stays hidden from the window's opening to its closing.
        clearRow(p, row, 27, 46, st.hiliteColour);
        writePlain(p, row, 27, label, st.hiliteColour);
        p.screen.textAttr = st.hiliteColour;
        gotoCell(p, row, uint8_t(27 + std::strlen(label)));
        setHardwareCursor(p);
        showCursor(p);
        uint8_t buffer[2 + pageDigits + 2] = {pageDigits};
        lineInput(p, buffer);
        hideCursor(p);
        if (buffer[1] == lineInputEscaped) return false;
        if (buffer[1] == 0) {
            page = empty;
            return true;
        }
        unsigned value = 0;
        if (!lineInputNumber(buffer, value)) {
            beep(p);
            continue;
        }
        if (value < atLeast) continue;
        page = uint16_t(value);
        return true;
    }
}

}  // namespace

bool askPageRange(Program& p) {
    PrintState& ps = p.print;
    mouseHide(p);
    setWindow(p, 25, 10, 55, 15);
    p.screen.textAttr = p.settings.hiliteColour;
    openWindow(p);
    drawFrame(p);
    bool accepted = askPage(p, 11, "Start at page:", 1, 0, ps.startPage) &&
                    askPage(p, 14, "Last page    :", ps.startPage, ps.startPage, ps.lastPage);
    if (accepted) ps.rangeDone = 0;
    closeFramedBox(p);
    mouseShow(p);
    return accepted;
}

EscapeAnswer escapeCheck(Program& p) {
    uint16_t key = 0;
    if (!peekKey(p, key)) return EscapeAnswer::continuePrinting;
    flushKeyboard(p);  // every key typed while printing is thrown away
    if (scanOf(key) != escScan) return EscapeAnswer::continuePrinting;

    mouseHide(p);
    setWindow(p, 0, 11, 79, 13);
    p.screen.textAttr = p.screen.barColour;
    openWindow(p);
    writePlain(p, 12, 0, "                    [Esc] Abort ALL  [T]his file or  [C]ontinue         ",
               p.screen.barColour);
    mouseShow(p);
    busyPause(p, 5);
    flushKeyboard(p);  // a repeating Esc does not answer the dialog

    EscapeAnswer answer = EscapeAnswer::continuePrinting;
    for (;;) {
        uint8_t ch = upcase(charOf(readKey(p)));
        if (ch == key::chr::esc) {
            answer = EscapeAnswer::abortAll;
            break;
        }
        if (ch == 'C') break;
        if (ch == 'T') {
            answer = EscapeAnswer::thisFile;
            beep(p);
            break;
        }
    }
    closeFramedBox(p);
    return answer;
}

}  // namespace qm
