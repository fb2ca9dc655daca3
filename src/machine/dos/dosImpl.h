#pragma once
// DOS over host directories: the pieces shared by dos.cpp (drives, directories, errors,
// date, printer), dosPaths.cpp (path resolution), dosFiles.cpp (handles) and dosFind.cpp.
#include <sys/stat.h>

#include <array>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "machine/dos/dosListingDetails.h"
#include "machine/dos/dosNames.h"
#include "machine/machineImpl.h"

namespace qm {

namespace hostfiles { class WholeFile; }

// Packing of host times into DOS date and time words (local time, 1980..2107).
void dosStamp(std::time_t t, uint16_t& time, uint16_t& date);
std::time_t hostTimeOf(uint16_t time, uint16_t date);

// The DOS attributes of a host entry (fstatat relative to dirFd); false for what a DOS disk
// cannot hold (pipes, sockets, devices) and for entries that cannot be read or are gone.
// `onReadOnlyMount` tells whether the entry's file system is mounted read-only, which makes
// every file read-only; -1 finds out.
bool dosAttributes(int dirFd, const char* name, uint8_t& attributes, struct stat& st, int onReadOnlyMount = -1);
// Whether the file system holding this descriptor's file is mounted read-only.
bool onReadOnlyMount(int fd);
// Whether the entry at `hostPath` is a link that the host-files rule refuses to follow (another
// user planted it in a directory that others may write), there or on the way to where it leads.
bool refusedLink(const std::string& hostPath);

// A host file descriptor that closes itself.
class HostFd {
public:
    HostFd() = default;
    explicit HostFd(int fd) : fd_(fd) {}
    HostFd(HostFd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    HostFd& operator=(HostFd&& o) noexcept;
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;
    ~HostFd();
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// What tells whether a directory changed since it was read: its identity and time stamps. A
// state is `settled` when it was seen well after the directory last changed: a change in the
// same step of the time stamps would leave them as they were. Stamps with a part of a second
// come from a clock that steps every few milliseconds; stamps in whole seconds may step by
// two (FAT).
struct DirStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{}, ctime{};
    bool settled = false;
    // The stamp of a directory whose status `st` was read after the (real-time) clock said `now`.
    static DirStamp of(const struct stat& st, const timespec& now);
    // Whether `st` shows the directory as it was.
    bool same(const struct stat& st) const;
};

// Function 36h's answer for a disk of this size.
DiskFreeInfo dosFreeSpaceOf(uint64_t totalBytes, uint64_t freeBytes);

// A DOS error code for a failed host call's errno.
uint16_t dosErrorOf(int error, uint16_t notFound = dosErrFileNotFound);

class HostDos final : public Dos {
public:
    explicit HostDos(Machine& m);
    ~HostDos() override;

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
    void finishReadingAhead() override;

private:
    struct Drive {
        char letter;
        std::string root;                  // host directory, no trailing '/' (except "/")
        std::vector<std::string> current;  // DOS names from the root down
        uint64_t capacity = 0;             // 0: the host file system's size
    };
    // Bytes the files below a drive's root take, in whole clusters (a drive with a capacity).
    static uint64_t bytesUsed(const Drive& drive);

    // One directory on the way down a path: its DOS name and its host path.
    struct Step { std::string dosName, hostDir; };

    // A DOS path taken apart and resolved: the directory that holds its last component, and
    // that component; or, when the path ends in ".", ".." or a separator or names the root,
    // that directory itself.
    struct Place {
        Drive* drive = nullptr;
        std::vector<Step> dirs;    // the directories from the root to the holder
        std::string hostDir;       // host path of the holder (the root when dirs is empty)
        std::string dosName;       // last component as DOS reads it; may hold wildcards in find
        std::string hostName;      // its host name when it exists, else ""
        std::string asGiven;       // the last component cut to 8.3, in the case the program gave
        bool isDirectoryItself = false;  // dirs and hostDir are the directory named
        std::string hostPath() const;    // what the path names on the host ("" when nothing)
        std::vector<std::string> dirNames() const;
    };

    // ---- dosPaths.cpp ----
    // Resolves `path`; 0 or a DOS error code. `wildcards` lets the last component hold * and ?.
    uint16_t resolve(const char* path, Place& place, bool wildcards = false);
    // The host name of a DOS name in a host directory, reading the directory when the name is
    // not known yet or its host entry has gone. nullptr when there is none.
    std::optional<std::string> lookup(const std::string& hostDir, const std::string& dosName);
    // What a reading of a directory found: the type its entry tells of each host name, and
    // each one's entry in the directory's name table (where its host and DOS names are kept).
    struct DirRead {
        // The host names one after the other, each followed by a NUL, so a large directory
        // costs no string of its own per name; the name table keeps what is new to it.
        std::string packed;
        DirStamp stamp;  // the directory's as it was read
        std::vector<unsigned char> types;
        std::vector<uint32_t> entries;
    };
    // Reads a host directory's names (through `dirFd` when it is open); 0 or a DOS error code.
    // Its caller names them at once, so the directory's table then holds every name it has
    // as of read.stamp, which readDirectory notes for lookup.
    uint16_t readDirectory(const std::string& hostDir, int dirFd, DirRead& read);
    // Reads a host directory and names its entries; 0 or a DOS error code.
    uint16_t list(const std::string& hostDir, DirRead* read = nullptr, int dirFd = -1);
    dosnames::NameTable& table(const std::string& hostDir) { return tables_[hostDir]; }
    bool autoexecIsVirtual(const Place& place);
    static std::string join(const std::string& dir, const std::string& name);
    std::string dosPathOf(const std::vector<std::string>& names) const;

    // ---- dosFind.cpp ----
    struct Found {
        char name[13];
        uint8_t attribute;
        uint16_t time, date;
        uint32_t size;
    };
    // A directory's names as find first read them, sorted by DOS name. The next find first in
    // the same directory takes it again while the directory has not changed since: names only
    // come and go with the directory's modification time. An entry's attributes, size and
    // date are read as it is handed out, or a moment before, never kept for longer.
    struct Listing {
        struct Entry {
            char dosName[13];
            unsigned char type;  // the directory entry's type (DT_REG, DT_DIR, ...)
            bool dotName;        // the host name starts with a dot: the entry is hidden
            uint32_t host;       // entry of the name table
            uint32_t readAt;     // where its host name starts in the reading the listing was made of
        };
        std::string hostDir;
        DirStamp stamp;
        uint64_t namesVersion = 0;  // of the directory's name table when it was read
        // The directory's name table, which outlives every listing and keeps its entries' host
        // names for good.
        const dosnames::NameTable* names = nullptr;
        std::vector<Entry> entries;
        const char* hostName(const Entry& e) const { return names->hostAt(e.host); }
        // The entries' details, read in the listing's order from the moment it was made, when
        // it was made for a search that takes every name (dosListingDetails.h); once they are stale, a search
        // reads what it hands out in batches (dosFindAhead.cpp). A change the program makes
        // to a file drops them (filesChanged), hence mutable.
        mutable std::unique_ptr<ListingDetails> details;
    };
    // One search: the listing, the picks of it that find first chose, and the records made
    // ready at find first (".", "..", the virtual AUTOEXEC.BAT).
    struct Search {
        uint32_t id;
        uint16_t attributes;
        HostFd dir;               // the directory searched; entries are read relative to it
        bool readOnlyMount = false;
        std::shared_ptr<const Listing> listing;
        std::vector<Found> ready;
        std::vector<uint32_t> picks;  // index into listing->entries, or past them into `ready`
        size_t next = 0;
        // Details read ahead for the picks from aheadFrom on, and when (dosFindAhead.cpp).
        std::vector<EntryDetails> ahead;
        size_t aheadFrom = 0;
        long long aheadAt = 0;    // on the machine's monotonic clock
    };
    // What a search asks of a listing it makes: with `everyName` (its pattern matches every
    // name) the details of a directory of more than worthReadingAhead entries are read while
    // the names are sorted.
    struct ListingNeeds {
        bool everyName = false;
        bool readOnlyMount = false;
    };
    // The names of the directory open as `dirFd` (its status in `st`), from the cache or read
    // now; 0 or a DOS error code.
    uint16_t listingOf(const std::string& hostDir, int dirFd, struct stat& st, const ListingNeeds& needs,
                       std::shared_ptr<const Listing>& out);
    // Sorts a listing's entries by DOS name; the first `depth` bytes of their names agree.
    static void sortByDosName(Listing::Entry* first, Listing::Entry* last, size_t depth);
    void fillRecord(const Found& f, uint32_t searchId);
    // ---- dosFindAhead.cpp ----
    // The details of the listing entry at position `at` of the search's picks; false when it
    // is gone or no longer a file or directory.
    bool detailsOf(Search& search, size_t at, EntryDetails& details);
    void readAhead(Search& search, size_t at);
    // Hands out the next entry of the search that still exists and passes; false at its end.
    bool handOut(Search& search);
    uint8_t* dta();

    // ---- dosFiles.cpp ----
    // The program changed a file: no details read before serve any more.
    void filesChanged();
    struct OpenFile {
        int fd = -1;                 // -1: the virtual AUTOEXEC.BAT
        uint8_t access = 0;          // 0 read, 1 write, 2 both
        uint32_t position = 0;       // of the virtual file
        // A created file is written into a file of its own (`fd` is its) that takes its name at
        // the close, unless a write failed: then the old file stays as it was.
        std::shared_ptr<hostfiles::WholeFile> whole;
        bool writeFailed = false;
        std::string tableDir, hostName, dosName;  // a new name, told to the name table at the close
        const Drive* drive = nullptr;  // where the file lies (its capacity limits writes)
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
    // Where a file created at a place goes: its host name, the host path a write lands on
    // (through links) and the file there now, if any.
    struct NewTarget {
        bool fresh = false;  // the place names nothing yet
        std::string hostName, path;
        bool exists = false;
        struct stat old{};
    };
    // 0 or a DOS error code (a directory, a read-only file, a planted link).
    uint16_t newFileTarget(const Place& place, NewTarget& target);
    // A fresh name goes into its directory's table now, or (with `file`) when that file is in
    // place at its close.
    void nameCreated(const Place& place, const NewTarget& target, OpenFile* file);
    // The file as the program left it for whatever comes next (its close, its date, a read of
    // it): its tail handed over, an in-place file cut to its new end, room taken beyond what
    // was written given back.
    void settle(OpenFile& file);
    // Notes how far a write that ended `written` reached; returns it.
    static DosResult noteEnd(OpenFile& file, uint64_t position, DosResult written);
    static constexpr int firstHandle = 5, handleCount = 20;  // 0-4 are the standard devices
    // Every open file's tail to the host; called by every call but write.
    void flushTails();
    static void flushTail(OpenFile& file);
    // The tails of every handle open on the same host file as `file`, its own included.
    void flushTailsOf(const OpenFile& file);
    // A write gathered into the tail, handed over with it once they fill the held size; the
    // tail starts at a page boundary of the file.
    DosResult writeByPages(OpenFile& file, const uint8_t* in, uint16_t count);
    DosResult newHandle(const OpenFile& file);
    // Of `count` bytes written at the file's position, how many its drive has room for.
    static uint16_t fitting(const OpenFile& file, uint16_t count);
    OpenFile* handle(uint16_t h);

    // ---- dos.cpp ----
    DosResult fail(uint16_t code);
    DosResult succeed(uint16_t ax = 0) { return {false, ax}; }
    Drive* driveAt(int index);     // 0 = A
    Drive* currentDrive() { return driveAt(current_); }

    Machine& m_;
    std::vector<Drive> drives_;
    int current_ = 2;
    uint16_t lastError_ = 0;
    CriticalErrorHandler handler_;
    std::unordered_map<std::string, dosnames::NameTable> tables_;  // by host directory
    // By host directory: the settled state in which it was last read whole into its table.
    std::unordered_map<std::string, DirStamp> readWhole_;
    std::unordered_set<std::string> tidied_;  // host directories rid of earlier runs' temporaries
    std::array<std::optional<OpenFile>, handleCount> handles_{};
    uint8_t* dta_ = nullptr;
    std::array<uint8_t, 128> defaultDta_{};  // PSP:0080h until the program sets its own
    std::deque<Search> searches_;            // the latest searches, each its own snapshot
    std::deque<std::shared_ptr<const Listing>> listings_;  // the latest directories listed
    uint32_t nextSearchId_ = 1;
    std::time_t bootTime_ = 0;               // the virtual AUTOEXEC.BAT's date
};

} // namespace qm
