#pragma once
// One print pass over one text file: read in chunks into the file buffer, every byte
// translated, filtered, thinned by the print mode's blank-line rule, counted into lines and
// pages, sent to the printer with the header, line numbers and page ends, pages before the
// start page of a range suppressed, the progress shown at the top of the screen.
#include <cstdint>

#include "print/outputTranslation.h"
#include "program/program.h"

namespace qm {

namespace printPage {
constexpr uint16_t chunkSize = 46000;  // bytes requested per read
constexpr uint16_t linesPerPage = 60;
constexpr uint8_t lineWidth = 80;           // the 81st byte counted on a line wraps
constexpr uint16_t headerLinesAtStart = 5;  // pageLine after the header at the file's top
constexpr uint16_t headerLinesAtRange = 6;  // pageLine when the first page of a range begins
constexpr uint8_t lineNumberDigits = 5;     // then one blank
}  // namespace printPage

enum class PassResult : uint8_t {
    endOfFile,        // the whole file went out; file closed, one form feed sent
    rangeComplete,    // the range's last page is finished; file closed, no form feed
    fileAborted,      // Esc, then T: one form feed sent, file closed
    jobAborted,       // Esc, then Esc: one form feed sent, file closed
    printerDeclined,  // printer error dialog answered No (main build); file closed
    reprint,          // answered Yes (main build): startPage and suppressOutput set anew
    openFailed,       // open or read failed: message shown and acknowledged, file closed
};

// Prints the file named by print.currentFileName from its first byte, using the job's
// suppressOutput, startPage, lastPage, rangeDone and cmd.pageRangeMode.
PassResult printFile(Program& p);

// The column and line count shared with the page-count preview. countLineByte counts one
// byte that reached the sending step into lineColumn and answers whether it completed a
// line (an LF, or the 81st byte: a wrap); countLine counts a completed line into pageLine
// and answers whether it filled the page (pageLine is back at 0).
// Inline: both run once per byte of a file.
inline bool countLineByte(Program& p, uint8_t b) {
    PrintState& ps = p.print;
    ++ps.lineColumn;
    if (b == textByte::lf || ps.lineColumn > printPage::lineWidth) {
        ps.lineColumn = 0;
        return true;
    }
    return false;
}
inline bool countLine(Program& p) {
    PrintState& ps = p.print;
    if (++ps.pageLine < printPage::linesPerPage) return false;
    ps.pageLine = 0;
    return true;
}

}  // namespace qm
