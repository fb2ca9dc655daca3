#pragma once
// The program's only path to the printer: single bytes and runs of them, decimal numbers, the printer code
// slots of the settings, the readiness test before a job and the dialog after a failed byte.
// The main build prints through the BIOS printer service and reads the status back; the DOS
// printer build writes to the DOS printer device and learns nothing of the printer's state.
#include <cstddef>
#include <cstdint>

namespace qm {

struct Program;

// Sends one byte unless suppressOutput is set. Clears printerError first; in the main build a
// failed byte (time-out, paper out or I/O error in the BIOS status) sets it to outOfPaper or
// offLine.
void sendPrinterByte(Program& p, uint8_t byte);
// sendPrinterByte for each of `count` bytes in turn, stopping after the first that fails; the
// bytes gone that way (the failed one among them).
size_t sendPrinterBytes(Program& p, const uint8_t* bytes, size_t count);
void sendFormFeed(Program& p);
// `value` as exactly `digits` decimal characters (5, 4, 2 or 1), a leading 0 shown as a blank
// unless `keepLeadingZeros`; through the DOS printer device in both builds, with no status and
// whatever suppressOutput says.
void sendPrinterNumber(Program& p, uint16_t value, uint8_t digits, bool keepLeadingZeros = false);
// The slot's bytes, at most nine, up to its first FFh; they reach the printer also while
// output is suppressed.
void sendCodeSlot(Program& p, int slot);
// Initialize, form length, skip perforation or its release (imitateSkip), then the pitch code.
void sendStartCodes(Program& p);
void sendEndCode(Program& p);
// Tells the machine that the print job ends here, and whether it printed anything beyond its
// codes: a printer that makes whole jobs (a PDF, a CUPS job, a run of a command) ends one.
void endPrinterJob(Program& p);
// The job runs a pass on currentFileName: the first such file names the job.
void notePrintedFile(Program& p);

// Main build: reads the first parallel port's status register; sets and returns
// printerNotReady (0 ready, 1 the printer signals an error, 2 paper out) and notes a paper
// out in cmd.paperOutAtLastTest. A machine without a first parallel port is not ready (1).
uint8_t testPrinterReady(Program& p);
// Main build: "PRINTER NOT READY or Serial Printer." until a key or a click.
void showNotReadyBox(Program& p);

enum class ErrorDialogAnswer : uint8_t { resume, declined };
// Main build: after a failed byte, asks whether to go on. On resume it has asked for the page
// to start at and set startPage and suppressOutput; on declined printerError is declined.
ErrorDialogAnswer printerErrorDialog(Program& p);

}  // namespace qm
