#pragma once
// Where the printer port's bytes go: a printer device, a file, a pipe to a command, a PDF or a
// CUPS queue, or (in tests) a capture with scripted faults. These are the host's back ends, a
// layer below the machine: the machine's PrinterPort buffers in front of one and reaches it
// through this interface alone. Making one from what --printer names is printerTargets.h.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {

// Bits of the parallel port's status register (base + 1), as the hardware shows them.
namespace lptStatus {
constexpr uint8_t error = 0x08;     // low = error (nFault)
constexpr uint8_t select = 0x10;    // high = on line
constexpr uint8_t paperEnd = 0x20;  // high = out of paper
constexpr uint8_t ack = 0x40;
constexpr uint8_t notBusy = 0x80;                                 // high = not busy
constexpr uint8_t ready = notBusy | ack | select | error | 0x07;  // DFh: all well
}  // namespace lptStatus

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
    virtual void endJob(bool blank, const std::string& title) {
        (void)blank;
        (void)title;
        flush();
    }
    // Before the end of a job that stopped before printing the target's own file: what the
    // job sent is taken back where the target can (a file is cut back to where the job began).
    virtual void withdrawJob() {}
    // The machine stops: a job still open was cut short (it ends here, said so); then, at
    // most `bound`, the wait for what still runs (a command, lp), each wait said through
    // `say` before it begins; what is still running then is stopped, and said so.
    virtual void finish(std::chrono::milliseconds bound, const std::function<void(const std::string&)>& say) {
        (void)bound;
        (void)say;
        flush();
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

}  // namespace qm
