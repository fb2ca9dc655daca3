#pragma once
// Where the printer port's bytes go: a printer device, a file, a pipe to a command, a PDF or a
// CUPS queue, or (in tests) a capture with scripted faults. These are the host's back ends, a
// layer below the machine: the machine's PrinterPort buffers in front of one and reaches it
// through this interface alone.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dotmatrix/printerOptions.h"

namespace qm {

// Bits of the parallel port's status register (base + 1), as the hardware shows them.
namespace lptStatus {
constexpr uint8_t error = 0x08;     // low = error (nFault)
constexpr uint8_t select = 0x10;    // high = on line
constexpr uint8_t paperEnd = 0x20;  // high = out of paper
constexpr uint8_t ack = 0x40;
constexpr uint8_t notBusy = 0x80;   // high = not busy
constexpr uint8_t ready = notBusy | ack | select | error | 0x07;  // DFh: all well
}

class PrinterTarget {
public:
    virtual ~PrinterTarget() = default;
    // The status register as it stands after `accepted` bytes have been given to the port.
    virtual uint8_t status(uint64_t accepted) = 0;
    // Whether the status changes only when a write succeeds or fails, never with time or with
    // the count of bytes: the port then reads it once for the bytes between two writes, as
    // every read in between would give the same.
    virtual bool statusSteady() const { return false; }
    // Deliver bytes; false when the target could not take them (they stay with the caller).
    virtual bool write(const uint8_t* data, size_t size) = 0;
    // The program went quiet (waits for input): what was sent goes out. A job goes on.
    virtual void flush() = 0;
    // The program's print job ended. A target that takes whole jobs (a command, a PDF, CUPS)
    // ends the one it has here; `blank`: the job printed nothing of its own (only its start
    // and End codes), so it makes no PDF and no CUPS job; `title` names what it printed. A
    // printer device only flushes.
    virtual void endJob(bool blank, const std::string& title) { (void)blank; (void)title; flush(); }
    // Before the end of a job that stopped before printing the target's own file: what the
    // job sent is taken back where the target can (a file is cut back to where the job began).
    virtual void withdrawJob() {}
    // The machine stops: a job still open was cut short (it ends here, said so); then, at
    // most `bound`, the wait for what still runs (a command, lp), each wait said through
    // `say` before it begins; what is still running then is stopped, and said so.
    virtual void finish(std::chrono::milliseconds bound, const std::function<void(const std::string&)>& say) {
        (void)bound; (void)say; flush();
    }
    // For the launcher's last line: where output went ("/dev/usb/lp0", a file, a command,
    // the PDFs); empty when nothing arrived anywhere.
    virtual std::string describe() const = 0;
    // Bytes it took but that never reached the printer behind it (a command that ended
    // without reading them).
    virtual uint64_t lostBytes() const { return 0; }
    // What failed, one sentence each (a job that was not printed, a command that failed).
    virtual std::vector<std::string> failures() const { return {}; }
    // The file the target appends to, so that a job printing that very file can be refused;
    // empty for a target that has none.
    virtual std::string ownFile() const { return {}; }
};

// How long the machine, as it stops, waits for a command or lp still running.
constexpr std::chrono::milliseconds printerQuitWait{5000};

// A --printer TARGET whose settings are wrong or whose place cannot take output, said in one
// line before the program starts.
struct PrinterTargetRefused {
    std::string reason;
};

// The settings of the job-making targets: pdf:DIR[,KEY=VALUE]... and cups[:QUEUE][,KEY=VALUE]...
struct CupsSettings {
    std::string queue;                  // empty: the default queue
    std::string title;                  // empty: named for what was printed
    int copies = 1;
    std::vector<std::string> options;   // NAME=VALUE, each handed to lp -o
};
struct JobTargetSettings {
    std::string place;                  // pdf: the directory; cups: the queue
    VirtualPrinterOptions printer;
    bool paperGiven = false;            // paper= was there (cups: else the queue decides)
    CupsSettings cups;
};
// Splits "DIR[,KEY=VALUE]..." (a comma in DIR written \,) of `kind` "pdf" or "cups"; nothing,
// with the reason in `error`, for an unknown key or value.
std::optional<JobTargetSettings> parseJobTargetSettings(const std::string& kind, const std::string& text,
                                                        std::string& error);

// A directory as the start of such a text (its commas escaped), and how long the place at the
// start of such a text is (up to its first unescaped comma).
std::string targetPlaceWritten(const std::string& dir);
size_t targetPlaceLength(const std::string& text);

// The paper a CUPS queue prints on by default: "media=" or "PageSize=" of `lpoptions -p
// QUEUE`, else the PPD's default page size (`lpoptions -p QUEUE -l`, the starred choice); A4
// and the other ISO sizes as a4, any other size (or none known) as letter.
PrinterPaper cupsQueuePaper(const std::string& queue);

// Factories (printerTargets.cpp, pdfTargets.cpp).
// "|command": one run of `sh -c command` per job; "pdf:DIR[,...]": the virtual dot-matrix
// printer, each job a PDF and a .prn in DIR; "cups[:QUEUE][,...]": each job rendered and
// handed to lp, its files kept in `spoolDir` (empty: the temporary directory) only when lp
// did not take them; a path to a character device: that printer through the lp driver (a
// FIFO: the same, opened without waiting for a reader); any other path: a file that bytes are
// appended to. Throws PrinterTargetRefused for settings that are wrong, a CUPS queue that does
// not exist or a scheduler that does not answer.
std::unique_ptr<PrinterTarget> makePrinterTarget(const std::string& target, const std::string& spoolDir = "");
std::unique_ptr<PrinterTarget> makePdfTarget(const JobTargetSettings& settings);
std::unique_ptr<PrinterTarget> makeCupsTarget(const JobTargetSettings& settings, const std::string& spoolDir);

} // namespace qm
