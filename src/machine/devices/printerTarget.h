#pragma once
// Where the printer port's bytes go: a printer device, a file, a pipe to a command, or (in
// tests) a capture with scripted faults. The machine's PrinterPort buffers in front of it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
    // Deliver bytes; false when the target could not take them (they stay with the caller).
    virtual bool write(const uint8_t* data, size_t size) = 0;
    // The program went quiet (waits for input) or the machine stops: finish what was sent.
    virtual void flush() = 0;
    // For the launcher's last line: where output went ("/dev/usb/lp0", a file, a command).
    virtual std::string describe() const = 0;
};

// Factories (printerTargets.cpp, pdfTargets.cpp).
// "|command": one pipe to `sh -c command` per burst of output; "pdf:DIR": the virtual
// dot-matrix printer, each job a PDF and a .prn in DIR; "cups" or "cups:QUEUE": each job
// rendered and handed to lp, its files kept in `spoolDir` (empty: the temporary directory)
// only when lp did not take them; a
// path to a character device: that printer through the lp driver (a FIFO: the same, opened
// without waiting for a reader); any other path: a file
// that bytes are appended to.
std::unique_ptr<PrinterTarget> makePrinterTarget(const std::string& target, const std::string& spoolDir = "");
std::unique_ptr<PrinterTarget> makePdfTarget(const std::string& dir);
std::unique_ptr<PrinterTarget> makeCupsTarget(const std::string& queue, const std::string& spoolDir);

} // namespace qm
