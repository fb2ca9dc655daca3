#pragma once
// The machine's drives and DOS paths resolved on them, with the name tables that give every
// host directory's entries their 8.3 names for the whole run.
#include <dirent.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine/dos/dosNames.h"
#include "machine/dos/dosSupport.h"

namespace qm {

class DosPaths {
public:
    struct Drive {
        char letter;
        std::string root;                  // host directory, no trailing '/' (except "/")
        std::vector<std::string> current;  // DOS names from the root down
        uint64_t capacity = 0;             // 0: the host file system's size
    };
    // Bytes the files below a drive's root take, in whole clusters (a drive with a capacity).
    static uint64_t bytesUsed(const Drive& drive);

    // One directory on the way down a path: its DOS name and its host path.
    struct Step {
        std::string dosName, hostDir;
    };

    // A DOS path taken apart and resolved: the directory that holds its last component, and
    // that component; or, when the path ends in ".", ".." or a separator or names the root,
    // that directory itself.
    struct Place {
        Drive* drive = nullptr;
        std::vector<Step> dirs;          // the directories from the root to the holder
        std::string hostDir;             // host path of the holder (the root when dirs is empty)
        std::string dosName;             // last component as DOS reads it; may hold wildcards in find
        std::string hostName;            // its host name when it exists, else ""
        std::string asGiven;             // the last component cut to 8.3, in the case the program gave
        bool isDirectoryItself = false;  // dirs and hostDir are the directory named
        std::string hostPath() const;    // what the path names on the host ("" when nothing)
        std::vector<std::string> dirNames() const;
    };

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

    // The drives the machine was given, the start drive current.
    explicit DosPaths(Machine& m);

    // Resolves `path`; 0 or a DOS error code. `wildcards` lets the last component hold * and ?.
    uint16_t resolve(const char* path, Place& place, bool wildcards = false);
    // Reads a host directory's names (through `dirFd` when it is open); 0 or a DOS error code.
    // Its caller names them at once, so the directory's table then holds every name it has
    // as of read.stamp, which readDirectory notes for lookup.
    uint16_t readDirectory(const std::string& hostDir, int dirFd, DirRead& read);
    // A reading whose names are named while it is read (readDirectoryNaming).
    struct NamedRead {
        std::shared_ptr<const char> names;  // the host names, each followed by a NUL
        size_t size = 0;                    // of names
        size_t expected = 0;                // names the directory's size allows for, about
        DirStamp stamp;
        std::vector<unsigned char> types;
    };
    // readDirectory on a thread of its own, handing the names to `arrived(names, end)` on this
    // thread as they come (the block then holds the first `end` bytes of whole names; it may
    // move once, at the end), the last call with them all; 0 or a DOS error code.
    uint16_t readDirectoryNaming(const std::string& hostDir, int dirFd, NamedRead& read,
                                 const std::function<void(const std::shared_ptr<const char>&, size_t)>& arrived);
    // Reads a host directory and names its entries; 0 or a DOS error code.
    uint16_t list(const std::string& hostDir, DirRead* read = nullptr, int dirFd = -1);
    dosnames::NameTable& table(const std::string& hostDir) { return tables_[hostDir]; }
    // Whether the place is the virtual AUTOEXEC.BAT: named in its drive's root, which holds none.
    bool autoexecIsVirtual(const Place& place) const;
    static std::string join(const std::string& dir, const std::string& name);
    static std::string dosPathOf(const std::vector<std::string>& names);

    // Drives by number (0 = A), nullptr for a letter no drive has.
    Drive* driveAt(int index);
    Drive* currentDrive() { return driveAt(current_); }
    int current() const { return current_; }
    void select(int index) { current_ = index; }
    const std::vector<Drive>& drives() const { return drives_; }

private:
    // Opens a directory to read (through `dirFd` when it is open) and stamps it; `bound` the
    // most its names' bytes can be. nullptr with `error` set when it cannot be read.
    DIR* openDirectory(const std::string& hostDir, int dirFd, DirStamp& stamp, size_t& bound, uint16_t& error);
    // A reading ended: the directory's table holds every name it has as of `stamp`.
    void noteRead(const std::string& hostDir, const DirStamp& stamp);
    // The host name of a DOS name in a host directory, reading the directory when the name is
    // not known yet or its host entry has gone. nullptr when there is none.
    std::optional<std::string> lookup(const std::string& hostDir, const std::string& dosName);

    Machine& m_;
    std::vector<Drive> drives_;
    int current_ = 2;
    std::unordered_map<std::string, dosnames::NameTable> tables_;  // by host directory
    // By host directory: the settled state in which it was last read whole into its table.
    std::unordered_map<std::string, DirStamp> readWhole_;
};

}  // namespace qm
