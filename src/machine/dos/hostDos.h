#pragma once
// DOS, INT 21h, over host directories: the Dos the machine offers, made of the drives and
// their paths (dosPaths.h), the handle table (dosOpenFiles.h) and the directory cache of the
// searches (dosListings.h). This class holds what DOS keeps across them: the error state of
// 59h, the find record's address, the critical-error handler.
#include <array>
#include <ctime>

#include "machine/dos/dosListings.h"
#include "machine/dos/dosOpenFiles.h"
#include "machine/dos/dosPaths.h"
#include "machine/machineImpl.h"

namespace qm {

class HostDos final : public Dos {
public:
    explicit HostDos(Machine& m);
    ~HostDos() override = default;

    uint8_t selectDisk(uint8_t drive) override;
    uint8_t currentDisk() override;
    DiskFreeInfo freeSpace(uint8_t drive) override;
    DosResult changeDir(const char* path) override;
    DosResult currentDir(uint8_t drive, char* buffer64) override;
    DosResult create(const char* path, uint16_t attributes) override;
    DosResult open(const char* path, uint8_t access) override;
    DosResult close(uint16_t handle) override;
    DosResult read(uint16_t handle, void* buffer, uint16_t count) override;
    DosResult write(uint16_t handle, const void* buffer, uint16_t count) override;
    DosResult remove(const char* path) override;
    DosResult seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position) override;
    DosResult getAttributes(const char* path, uint16_t& attributes) override;
    DosResult getFileTime(uint16_t handle, uint16_t& time, uint16_t& date) override;
    DosResult setFileTime(uint16_t handle, uint16_t time, uint16_t date) override;
    ExtendedError extendedError() override;
    void setDta(uint8_t* record43) override;
    DosResult findFirst(const char* pattern, uint16_t attributes) override;
    DosResult findNext() override;
    DosDate getDate() override;
    DosTime getTime() override;
    void printerOutput(uint8_t byte) override;
    void setCriticalErrorHandler(CriticalErrorHandler handler) override;
    DosResult commit(uint16_t handle) override;
    DosResult reserve(uint16_t handle, uint32_t bytes) override;
    DosResult takeModeOf(uint16_t from, uint16_t to, bool exactly) override;
    DosResult discard(uint16_t handle) override;
    DosResult moveFile(const char* from, const char* to) override;
    DosResult stateOf(uint16_t handle, FileState& state) override;
    DosResult stateOf(const char* path, FileState& state) override;
    DosResult identity(const char* path, FileIdentity& id) override;
    DosResult hostName(const char* path, std::string& name) override;
    DosResult dosNameIn(const char* directory, const std::string& hostName, char* dosName13) override;
    DosResult hostEntry(const char* path, HostEntry& entry) override;

    // Host side (the tests' probe): waits until the entry details being read ahead on other
    // threads are all read, so that a test lets time pass only once they are.
    void finishReadingAhead() { listings_.finishReadingAhead(); }

private:
    using Place = DosPaths::Place;
    using OpenFile = OpenFiles::OpenFile;

    // Where a file created at a place goes: its host name, the host path a write lands on
    // (through links) and the file there now, if any.
    struct NewTarget {
        bool fresh = false;  // the place names nothing yet
        std::string hostName, path;
        bool exists = false;
        struct stat old {};
    };
    // ---- dosFiles.cpp ----
    // 0 or a DOS error code (a directory, a read-only file, a planted link).
    uint16_t newFileTarget(const Place& place, NewTarget& target);
    // A fresh name goes into its directory's table now, or (with `file`) when that file is in
    // place at its close.
    void nameCreated(const Place& place, const NewTarget& target, OpenFile* file);

    // ---- dosFind.cpp ----
    void fillRecord(const DosListings::Found& f, uint32_t searchId);
    uint8_t* dta();

    // ---- dos.cpp ----
    // What the path leads to, seen with every write in it.
    uint16_t resolve(const char* path, Place& place, bool wildcards = false) {
        files_.flushTails();
        return paths_.resolve(path, place, wildcards);
    }
    DosResult fail(uint16_t code);
    DosResult succeed(uint16_t ax = 0) { return {false, ax}; }
    DosResult noted(DosResult r) { return r.ok() ? r : fail(r.ax); }

    Machine& m_;
    DosPaths paths_;
    OpenFiles files_;
    DosListings listings_;
    uint16_t lastError_ = 0;
    CriticalErrorHandler handler_;
    uint8_t* dta_ = nullptr;
    std::array<uint8_t, 128> defaultDta_{};  // PSP:0080h until the program sets its own
    std::time_t bootTime_ = 0;               // the virtual AUTOEXEC.BAT's date
};

}  // namespace qm
