// DOS, INT 21h: placeholder answers until the host-directory drives land.
#include <cstring>
#include <ctime>

#include "machine/machineImpl.h"

namespace qm {

namespace {
// Holds no files and no handles, so the calls that take a path or a handle are refused with a
// fixed DOS error. Those refusals go through fail, which keeps the code for extendedError to
// report afterwards.
class DosStub final : public Dos {
public:
    // Drives count from zero here: a start drive of 'C' gives 2.
    explicit DosStub(Machine& m) : m_(m) { drive_ = uint8_t(m.config().startDrive - 'A'); }
    // Only drive 2, C:, can be selected. Any other number leaves the current drive as it was, and
    // the answer is 5 either way, so a caller learns the outcome from currentDisk.
    uint8_t selectDisk(uint8_t drive) override { if (drive == 2) drive_ = drive; return 5; }
    uint8_t currentDisk() override { return drive_; }
    // FFFFh in the first field is how DOS answers for an invalid drive.
    DiskFreeInfo freeSpace(uint8_t) override { return {0xFFFF, 0, 0, 0}; }
    DosResult changeDir(const char*) override { return fail(dosErrPathNotFound); }
    // An empty string means the root, as DOS gives this path without drive letter or leading
    // backslash.
    DosResult currentDir(uint8_t, char* buffer64) override { buffer64[0] = 0; return {}; }
    DosResult create(const char*, uint16_t) override { return fail(dosErrAccessDenied); }
    DosResult open(const char*, uint8_t) override { return fail(dosErrFileNotFound); }
    DosResult close(uint16_t) override { return fail(dosErrInvalidHandle); }
    DosResult read(uint16_t, void*, uint16_t) override { return fail(dosErrInvalidHandle); }
    DosResult write(uint16_t, const void*, uint16_t) override { return fail(dosErrInvalidHandle); }
    DosResult remove(const char*) override { return fail(dosErrFileNotFound); }
    DosResult seek(uint16_t, uint8_t, int32_t, uint32_t&) override { return fail(dosErrInvalidHandle); }
    DosResult getAttributes(const char*, uint16_t&) override { return fail(dosErrFileNotFound); }
    DosResult getFileTime(uint16_t, uint16_t&, uint16_t&) override { return fail(dosErrInvalidHandle); }
    DosResult setFileTime(uint16_t, uint16_t, uint16_t) override { return fail(dosErrInvalidHandle); }
    ExtendedError extendedError() override { return {last_, 0, 0, 0}; }
    void setDta(uint8_t*) override {}
    DosResult findFirst(const char*, uint16_t) override { return fail(dosErrNoMoreFiles); }
    DosResult findNext() override { return fail(dosErrNoMoreFiles); }
    DosDate getDate() override {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
        return {uint16_t(tm.tm_year + 1900), uint8_t(tm.tm_mon + 1), uint8_t(tm.tm_mday), uint8_t(tm.tm_wday)};
    }
    DosTime getTime() override {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        // std::time has whole seconds only, so the hundredths are 0.
        return {uint8_t(tm.tm_hour), uint8_t(tm.tm_min), uint8_t(tm.tm_sec), 0};
    }
    void printerOutput(uint8_t byte) override { m_.noteActivity(); m_.printerPort().deviceOutput(byte); }
    void setCriticalErrorHandler(CriticalErrorHandler h) override { handler_ = std::move(h); }

private:
    // The leading true marks failure; the default result that currentDir returns means success.
    DosResult fail(uint16_t code) { last_ = code; return {true, code}; }
    Machine& m_;
    uint8_t drive_ = 2;
    uint16_t last_ = 0;
    CriticalErrorHandler handler_;
};
}

std::unique_ptr<Dos> makeDos(Machine& m) { return std::make_unique<DosStub>(m); }

} // namespace qm
