// Printer targets: a file that bytes are appended to (devices and commands follow).
#include <cstdio>

#include "machine/printerTarget.h"

namespace qm {

namespace {
class FileTarget final : public PrinterTarget {
public:
    explicit FileTarget(std::string path) : path_(std::move(path)) {}
    ~FileTarget() override { if (f_) std::fclose(f_); }
    uint8_t status(uint64_t) override { return lptStatus::ready; }
    bool write(const uint8_t* data, size_t size) override {
        // The file opens at the first write, so a target that gets no bytes creates none; append
        // mode keeps what the file already held.
        if (!f_) f_ = std::fopen(path_.c_str(), "ab");
        // A failed open leaves f_ null, so this write returns false and the next one tries again.
        return f_ && std::fwrite(data, 1, size, f_) == size;
    }
    void flush() override { if (f_) std::fflush(f_); }
    std::string describe() const override { return path_; }

private:
    std::string path_;
    std::FILE* f_ = nullptr;
};
}

std::unique_ptr<PrinterTarget> makePrinterTarget(const std::string& spec) {
    return std::make_unique<FileTarget>(spec);
}

} // namespace qm
