#pragma once
// The details (attributes, size, date) of every entry of a directory just listed, read on a
// few threads in the order a search hands the entries out, just ahead of it. A search over a
// large directory that hands out all its entries (one for "*.*" with the directory attribute
// walks every one) then finds them ready instead of paying one stat after the other. Details
// serve only for a moment after they were read (freshForNs, on the machine's monotonic clock),
// so nothing handed out is older than that; read in any other order (the order the directory
// was read, say, while its names are sorted), a large directory's first details would be stale
// before the search came to them.
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "machine/devices/machineClock.h"

namespace qm {

// What a find record tells of a host entry.
struct EntryDetails {
    bool present = false;  // there, and a file or directory
    uint8_t attribute = 0;
    bool mtimeWords = false;  // mtime holds DOS words (KeptTime)
    uint32_t size = 0;
    // Of the last write (keptTime): stamped for DOS as it is handed out, which localtime_r's
    // lock makes a job for one thread.
    uint32_t mtime = 0;
};

// How long details read ahead serve a search.
constexpr long long freshForNs = 250'000'000;
// Directories of no more entries than this are read entry by entry as they are handed out.
constexpr size_t worthReadingAhead = 256;

// Reads one entry's details relative to the directory open as `dirFd`; false when it is gone
// or no file or directory.
bool readEntryDetails(int dirFd, const char* hostName, bool readOnlyMount, EntryDetails& d);

class ListingDetails {
public:
    // Starts reading `count` entries, the one at each position named by `hostName` (called on
    // the readers' threads while this lives, and let go once every entry is read); `dirFd` is
    // duplicated, so the caller may close its own. The details are stamped with `clock`'s
    // monotonic time.
    ListingDetails(const MachineClock& clock, int dirFd, std::function<const char*(size_t)> hostName, size_t count,
                   bool readOnlyMount);
    ~ListingDetails();  // stops the readers and waits for them
    ListingDetails(const ListingDetails&) = delete;
    ListingDetails& operator=(const ListingDetails&) = delete;

    // The details of the entry at `position`, waiting for them while they are being read (or
    // reading them here when no reader took them yet). False when they are older than
    // freshForNs: the caller reads the entry itself.
    bool get(size_t position, EntryDetails& d);
    // Waits until every entry is read (reading here what no reader took yet).
    void finishReading();
    // Since the reading began.
    long long ageNs() const { return clock_.monotonicNs() - started_; }

private:
    static constexpr size_t chunkSize = 1024;
    enum : uint8_t { unclaimed, claimed, done };
    struct Chunk {
        std::atomic<uint8_t> state{unclaimed};
        long long at = 0;  // when its reading began, on the monotonic clock
    };
    void readChunk(size_t c, int dirFd);
    void awaitChunk(size_t c);  // read here, or waited for
    void letGoOfNamesIfDone();  // under mutex_
    void reader();

    const MachineClock& clock_;
    long long started_ = 0;
    int dir_ = -1;
    bool readOnlyMount_;
    std::function<const char*(size_t)> hostName_;
    std::vector<EntryDetails> details_;
    std::unique_ptr<Chunk[]> chunks_;
    size_t chunkCount_ = 0;
    size_t chunksDone_ = 0;          // under mutex_
    std::atomic<size_t> cursor_{0};  // the readers' next chunk to try
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable doneOne_;
    std::vector<std::thread> readers_;
};

}  // namespace qm
