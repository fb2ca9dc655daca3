#pragma once
// Printing's state: the file being printed, one print pass's counters, the job's page range
// and output suppression, the printer's last state, the preview's abort flag and the redirect
// job's output. The job's page-range mode (pageRangeMode) lives in CommandState,
// the marked-file walk's markedFileFound and noMoreFiles in FileListState.
#include <cstdint>

namespace qm {

// State of the most recent byte sent through the BIOS path; declined after the user answered
// No in the printer error dialog.
enum class PrinterError : uint8_t { none, outOfPaper, offLine, declined };

struct PrintState {
    // The file that printing, preview and redirect work on: at most 65 characters and a NUL,
    // a list name or a typed name with drive and path.
    char currentFileName[66] = {};

    // ---- one print pass (reset at the start of every pass) ----
    uint32_t pageNumber = 1;   // page being printed or counted (a count never wraps)
    uint16_t pageLine = 0;     // lines counted on the current page, 0 to 59
    uint8_t lineColumn = 0;    // bytes counted on the current line
    uint16_t lineNumber = 1;   // number that the next numbered line receives (wraps at 16 bits)
    uint8_t blankRun = 0;      // line ends since the last byte other than CR, LF, space
    uint16_t inputHandle = 0;  // DOS handle of the open input file
    uint8_t inputOpen = 0;     // the input file is open
    // The DOS date and time taken when the pass started; the header prints them.
    uint16_t passYear = 0;
    uint8_t passMonth = 0, passDay = 0, passHour = 0, passMinute = 0;

    // ---- the print job (kept across passes) ----
    uint8_t suppressOutput = 0;            // while set, sendPrinterByte sends nothing
    uint16_t startPage = 1;                // first page of a range; the restart page after an error
    uint16_t lastPage = 0;                 // last page of a range
    uint8_t rangeDone = 0;                 // the last page of the range is finished
    uint8_t jobRow = 5, jobCol = 1;        // list cursor when the job started
    uint8_t searchRow = 5, searchCol = 1;  // list entry after the last marked file taken
    uint8_t jobPrinted = 0;                // a byte other than the start and End codes went out
    uint8_t sendingCodes = 0;              // sendCodeSlot is sending a code slot's bytes
    uint16_t jobFiles = 0;                 // files the job has run a pass on
    char jobFirstFile[66] = {};            // the first of them, as currentFileName held it

    // ---- the printer ----
    PrinterError printerError = PrinterError::none;
    uint8_t printerNotReady = 0;  // readiness test: 0 ready, 1 error signalled, 2 paper out

    // ---- the page-count preview ----
    uint8_t previewAbort = 0;  // Esc during a count

    // ---- the redirect job ----
    char outputName[71] = {};  // typed output name, at most 70 characters and a NUL
    uint8_t dropNextLf = 0;    // the CR just dropped was the last byte of a chunk
};

}  // namespace qm
