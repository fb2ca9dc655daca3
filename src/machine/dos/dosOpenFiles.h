#pragma once
// The DOS handle table: the host files open under handles 5 to 19, the written bytes gathered
// for the host, and what makes a file whole at its close.
#include <sys/types.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "machine/dos/dosPaths.h"

namespace qm {

namespace hostfiles {
class WholeFile;
}

class OpenFiles {
public:
    struct OpenFile {
        int fd = -1;            // -1: the virtual AUTOEXEC.BAT
        uint8_t access = 0;     // 0 read, 1 write, 2 both
        uint32_t position = 0;  // of the virtual file
        // A created file is written into a file of its own (`fd` is its) that takes its name at
        // the close, unless a write failed: then the old file stays as it was.
        std::shared_ptr<hostfiles::WholeFile> whole;
        bool writeFailed = false;
        std::string tableDir, hostName, dosName;  // a new name, told to the name table at the close
        const DosPaths::Drive* drive = nullptr;   // where the file lies (its capacity limits writes)
        // Written bytes not handed to the host yet: writes of a page or more below the room
        // taken for the file (`reserved`) are gathered and reach the host in large runs of
        // whole pages, which it takes much faster. Handed over before any other call (see
        // flushTails), so nothing else ever sees the file without them; only a read of another
        // file leaves them held (see flushTailsOf).
        std::vector<uint8_t> tail;
        dev_t device = 0;  // which host file the handle is open on, told by its identity
        ino_t inode = 0;
        bool tailLost = false;  // a tail could not be written: the file is not whole
        uint64_t reserved = 0;  // the file's first bytes whose room is taken (reserve)
        // Created over a file written in place: its old bytes past the new content's end go
        // only when it is settled, so that a room refused before the first write leaves the
        // old file whole.
        bool inPlace = false;
        uint64_t end = 0;  // how far the bytes written reach
    };
    static constexpr int firstHandle = 5, handleCount = 20;  // 0-4 are the standard devices

    OpenFiles() = default;
    ~OpenFiles();  // what was written reaches the host; a file created and never closed replaces nothing
    OpenFiles(const OpenFiles&) = delete;
    OpenFiles& operator=(const OpenFiles&) = delete;

    // The file open under a handle, every tail handed over first; nullptr when none is.
    OpenFile* handle(uint16_t h);
    // The same, leaving the tails held (a read or write of a file decides which go first).
    OpenFile* held(uint16_t h) { return h < handleCount && handles_[h] ? &*handles_[h] : nullptr; }
    bool full() const;  // no handle free
    // The file under the lowest free handle; its handle, or too-many-open-files (it is closed).
    DosResult add(const OpenFile& file);
    // The file under a handle, which is free again.
    OpenFile take(uint16_t h);

    // Every open file's tail to the host; called by every call but write.
    void flushTails();
    // The tails of every handle open on the same host file as `file`, its own included.
    void flushTailsOf(const OpenFile& file);
    // The tails of every file but the one under `h`.
    void flushTailsBut(uint16_t h);
    static void flushTail(OpenFile& file);
    // The file as the program left it for whatever comes next (its close, its date, a read of
    // it): its tail handed over, an in-place file cut to its new end, room taken beyond what
    // was written given back.
    static void settle(OpenFile& file);
    // `count` bytes written at the file's position (a writable host file): gathered into its
    // tail where its room is taken, else to the host at once.
    DosResult write(OpenFile& file, const uint8_t* in, uint16_t count);
    // Whether `dir` is the first directory a file is created in that a host without unnamed
    // files may have left earlier runs' temporaries in.
    bool firstCreateIn(const std::string& dir) { return tidied_.insert(dir).second; }

private:
    // Notes how far a write that ended `written` reached; returns it.
    static DosResult noteEnd(OpenFile& file, uint64_t position, DosResult written);
    // A write gathered into the tail, handed over with it once they fill the held size; the
    // tail starts at a page boundary of the file.
    static DosResult writeByPages(OpenFile& file, const uint8_t* in, uint16_t count);
    // Of `count` bytes written at the file's position, how many its drive has room for.
    static uint16_t fitting(const OpenFile& file, uint16_t count);

    std::array<std::optional<OpenFile>, handleCount> handles_{};
    std::unordered_set<std::string> tidied_;  // host directories rid of earlier runs' temporaries
    // False while no file holds a tail: a write has not gathered one since they were all
    // handed over, so flushTails, called by nearly every call, looks at no handle.
    bool mayHold_ = false;
};

}  // namespace qm
