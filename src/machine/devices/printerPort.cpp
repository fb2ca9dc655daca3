#include "machine/devices/printerPort.h"

#include <sys/stat.h>

#include <algorithm>

#include "machine/machine.h"

namespace qm {

namespace {
constexpr size_t pendingLimit = 1 << 20;  // a target that takes nothing stalls the port
}

PrinterPort::PrinterPort(std::unique_ptr<PrinterTarget> target) : target_(std::move(target)) {}

PrinterPort::~PrinterPort() {
    try {
        finish(printerQuitWait, [](const std::string&) {});
    } catch (...) {}
}

void Machine::printerJobEnded(bool blank, const std::string& title, bool withdrawn) {
    printerPort().endJob(blank, title, withdrawn);
}

bool Machine::printerWritesTo(const FileIdentity& file) {
    PrinterTarget* target = printerPort().target();
    struct stat st;
    if (!target || target->ownFile().empty() || ::stat(target->ownFile().c_str(), &st) != 0) return false;
    return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)} == file;
}

uint8_t PrinterPort::statusRegister() {
    if (!target_) return 0xFF;
    if (steadyRegister_ >= 0) return uint8_t(steadyRegister_);
    // Bytes the target refused are offered again first (a target that failed holds back its
    // retries for a moment), so a printer that recovered is seen ready.
    if (deliveryFailed_ && !finished_) deliver();
    uint8_t reg = target_->status(accepted_);
    // Bytes the target refused stay here; the port shows a fault until they go through.
    if (deliveryFailed_) reg = uint8_t(reg & ~(lptStatus::error | lptStatus::notBusy));
    if (pending_.size() >= pendingLimit) reg = uint8_t(reg & ~lptStatus::notBusy);
    // A steady target reads the same until the port next hands it something.
    if (!deliveryFailed_ && target_->statusSteady()) steadyRegister_ = reg;
    return reg;
}

bool PrinterPort::take(uint8_t byte) {
    if (!registerReady(statusRegister())) return false;
    pending_.push_back(byte);
    ++accepted_;
    if (pending_.size() >= deliverAt) deliver();
    return true;
}

uint8_t PrinterPort::biosOutputAsking(uint8_t byte) {
    if (!target_) return biosPrinter::ioError | biosPrinter::timeOut;
    bool taken = take(byte);
    uint8_t status = biosFromRegister(statusRegister());
    return taken ? status : uint8_t(status | biosPrinter::timeOut);
}

size_t PrinterPort::biosOutputRun(const uint8_t* bytes, size_t count, uint8_t& status) {
    if (readyUntilDelivery(count)) {  // every status read below would give the register again
        pending_.insert(pending_.end(), bytes, bytes + count);
        accepted_ += count;
        status = biosFromRegister(uint8_t(steadyRegister_));
        return count;
    }
    size_t done = 0;
    if (!target_ || !target_->statusSteady()) {
        while (done < count) {
            status = biosOutput(bytes[done++]);
            if (status & biosPrinter::failed) break;
        }
        return done;
    }
    // The status reads that biosOutput would make between two deliveries all give the same,
    // so the bytes up to the next delivery go in at once.
    while (done < count) {
        const uint8_t reg = statusRegister();
        if (!registerReady(reg)) {
            // The byte is refused; its status is read anew, as biosOutput reads it (a failed
            // delivery is retried at that read).
            status = uint8_t(biosFromRegister(statusRegister()) | biosPrinter::timeOut);
            return done + 1;
        }
        done += bufferUpToDelivery(bytes + done, count - done);
        status = biosFromRegister(statusRegister());
        if (status & biosPrinter::failed) return done;
    }
    return done;
}

size_t PrinterPort::bufferUpToDelivery(const uint8_t* bytes, size_t count) {
    const size_t room = deliverAt > pending_.size() ? deliverAt - pending_.size() : 1;
    const size_t n = std::min(count, room);
    pending_.insert(pending_.end(), bytes, bytes + n);
    accepted_ += n;
    if (pending_.size() >= deliverAt) deliver();
    return n;
}

bool PrinterPort::deviceOutput(uint8_t byte) { return target_ && take(byte); }

size_t PrinterPort::deviceOutputRun(const uint8_t* bytes, size_t count) {
    if (readyUntilDelivery(count)) {  // the reads of each byte's take would give the register again
        pending_.insert(pending_.end(), bytes, bytes + count);
        accepted_ += count;
        return count;
    }
    // A failed delivery is retried at every status read: those reads are the target's to see.
    if (!target_ || !target_->statusSteady()) return 0;
    size_t done = 0;
    while (done < count && !deliveryFailed_ && registerReady(statusRegister())) {
        done += bufferUpToDelivery(bytes + done, count - done);
    }
    return done;
}

uint8_t PrinterPort::deviceErrorCode() {
    if (!target_) return 0x02;
    uint8_t reg = statusRegister();
    if (reg & lptStatus::paperEnd) return 0x09;
    if (deliveryFailed_) return 0x0A;
    return 0x02;
}

void PrinterPort::deliver() {
    steadyRegister_ = -1;
    if (!target_ || pending_.empty()) return;
    if (target_->write(pending_.data(), pending_.size())) {
        pending_.clear();
        deliveryFailed_ = false;
    } else {
        deliveryFailed_ = true;
    }
}

void PrinterPort::flush() {
    steadyRegister_ = -1;
    if (!target_ || finished_) return;  // finished: what was not delivered then is lost, and said
    deliver();
    if (endPending_ && !deliveryFailed_) {
        endPending_ = false;
        if (endWithdrawn_) target_->withdrawJob();
        target_->endJob(endBlank_, endTitle_);
    }
    target_->flush();
}

void PrinterPort::endJob(bool blank, const std::string& title, bool withdrawn) {
    steadyRegister_ = -1;
    if (!target_) return;
    endPending_ = true;
    endBlank_ = blank;
    endWithdrawn_ = withdrawn;
    endTitle_ = title;
    flush();
}

void PrinterPort::finish(std::chrono::milliseconds bound, const std::function<void(const std::string&)>& say) {
    steadyRegister_ = -1;
    if (!target_ || finished_) return;
    flush();
    finished_ = true;
    target_->finish(bound, say);
}

}  // namespace qm
