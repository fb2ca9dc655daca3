#pragma once
// The first parallel port: its status register, the BIOS print call and the DOS printer
// device, over one buffer in front of the PrinterTarget so the bytes of both paths keep their
// order. Bytes reach the target when the program waits for input and when the machine stops.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "printertargets/printerTarget.h"

namespace qm {

class PrinterPort {
public:
    explicit PrinterPort(std::unique_ptr<PrinterTarget> target);
    ~PrinterPort();

    bool present() const { return target_ != nullptr; }
    PrinterTarget* target() { return target_.get(); }

    // The status register at base + 1 (FFh, a floating bus, when no printer is attached).
    uint8_t statusRegister();
    // INT 17h 00h: send a byte when the printer takes it; the BIOS status byte (AH).
    uint8_t biosOutput(uint8_t byte) {
        if (readyUntilDelivery(1)) {  // the status reads of biosOutputAsking would give the register again
            pending_.push_back(byte);
            ++accepted_;
            return biosFromRegister(uint8_t(steadyRegister_));
        }
        return biosOutputAsking(byte);
    }
    // INT 17h 00h for each of `count` bytes in turn, stopping after the first whose status
    // byte shows a failure (time-out, I/O error or paper out); the bytes gone through that
    // way (the failed one among them), `status` the last status byte.
    size_t biosOutputRun(const uint8_t* bytes, size_t count, uint8_t& status);
    // The DOS printer device: true when the byte was taken, false when the printer cannot take
    // it (the caller raises a critical error).
    bool deviceOutput(uint8_t byte);
    // deviceOutput for as many of `count` bytes in a row as the printer takes without a word:
    // the bytes taken, up to the first it would refuse. Only a steady target's status can be
    // known without asking it; any other takes none here, each byte is asked for on its own.
    size_t deviceOutputRun(const uint8_t* bytes, size_t count);
    // Why deviceOutput refused: the critical-error code (9 out of paper, 2 not ready, 0Ah write fault).
    uint8_t deviceErrorCode();

    // Hand buffered bytes to the target and let it finish them.
    void flush();
    // The program's job ended (Machine::printerJobEnded): the target hears it once the bytes
    // before it went through.
    void endJob(bool blank, const std::string& title, bool withdrawn);
    // The machine stops: the bytes still here go to the target, which finishes its jobs (see
    // PrinterTarget::finish).
    void finish(std::chrono::milliseconds bound, const std::function<void(const std::string&)>& say);
    uint64_t accepted() const { return accepted_; }
    // Bytes taken that the target never got (after finish: lost).
    uint64_t undelivered() const { return pending_.size(); }

    // The BIOS turns the status register into its status byte: the five high bits with
    // acknowledge and the active-low error line flipped. All well (DFh) gives 90h.
    static uint8_t biosFromRegister(uint8_t reg) {
        return uint8_t((reg & 0xF8) ^ (lptStatus::ack | lptStatus::error));
    }
    static bool registerReady(uint8_t reg) {
        return (reg & lptStatus::notBusy) && (reg & lptStatus::select) && (reg & lptStatus::error) &&
               !(reg & lptStatus::paperEnd);
    }

private:
    static constexpr size_t deliverAt = 4096;  // hand over in blocks while a job runs

    // A steady target's register as last read shows it ready, and `count` more bytes leave the
    // buffer short of the next delivery: until then every status read gives that register.
    bool readyUntilDelivery(size_t count) const {
        return steadyRegister_ >= 0 && registerReady(uint8_t(steadyRegister_)) &&
               pending_.size() + count < deliverAt;
    }
    uint8_t biosOutputAsking(uint8_t byte);
    bool take(uint8_t byte);
    void deliver();
    // Buffers what of `bytes` fits before the next delivery (one byte past a failed one), and
    // delivers when the buffer is full; returns how many it took.
    size_t bufferUpToDelivery(const uint8_t* bytes, size_t count);

    std::unique_ptr<PrinterTarget> target_;
    std::vector<uint8_t> pending_;
    uint64_t accepted_ = 0;
    bool deliveryFailed_ = false;
    // The register of a target whose status changes only with its writes, as last read; -1
    // once the target has been handed anything since.
    int steadyRegister_ = -1;
    // A job end that waits for refused bytes to go through first.
    bool endPending_ = false, endBlank_ = false, endWithdrawn_ = false;
    std::string endTitle_;
    bool finished_ = false;
};

}  // namespace qm
