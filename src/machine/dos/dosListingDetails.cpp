// Reading a fresh listing's details on a few threads. The entries go in chunks of the listing's
// order, which is the order a search hands them out; the readers take the chunks from the first
// on, each chunk by one reader (or by a search that wants it before any reader came to it), so
// they keep just ahead of the search, and a search waiting for a chunk sleeps until it is done.
// When every chunk is done the names are let go.
#include "machine/dos/dosListingDetails.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "machine/dos/dosSupport.h"

namespace qm {

namespace {
constexpr unsigned maxReaders = 12;
constexpr size_t leastPerReader = 2048;  // fewer entries are not worth a thread
}  // namespace

bool readEntryDetails(int dirFd, const char* hostName, bool readOnlyMount, EntryDetails& d) {
    struct stat st;
    d = {};
    if (!dosAttributes(dirFd, hostName, d.attribute, st, readOnlyMount)) return false;
    d.present = true;
    d.size = S_ISDIR(st.st_mode) ? 0 : uint32_t(std::min<uint64_t>(uint64_t(st.st_size), 0xFFFFFFFFu));
    const KeptTime kept = keptTime(st.st_mtime);
    d.mtime = kept.value;
    d.mtimeWords = kept.words;
    return true;
}

ListingDetails::ListingDetails(const MachineClock& clock, int dirFd, std::function<const char*(size_t)> hostName,
                               size_t count, bool readOnlyMount)
    : clock_(clock), started_(clock.monotonicNs()), readOnlyMount_(readOnlyMount), hostName_(std::move(hostName)) {
    dir_ = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    details_.resize(count);
    chunkCount_ = (count + chunkSize - 1) / chunkSize;
    chunks_ = std::make_unique<Chunk[]>(chunkCount_);
    if (dir_ < 0) {
        // Nothing to read relative to: every chunk counts as stale, the searches read alone.
        for (size_t c = 0; c < chunkCount_; ++c) chunks_[c].state = done;
        chunksDone_ = chunkCount_;
        letGoOfNamesIfDone();
        return;
    }
    unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1u, maxReaders);
    readers = unsigned(std::clamp<size_t>(details_.size() / leastPerReader, 1, readers));
    try {
        for (unsigned r = 0; r < readers; ++r) readers_.emplace_back([this] { reader(); });
    } catch (const std::system_error&) {
        // No more threads to be had: get() reads what no reader takes.
    }
}

ListingDetails::~ListingDetails() {
    stop_ = true;
    for (std::thread& t : readers_) t.join();
    if (dir_ >= 0) ::close(dir_);
}

void ListingDetails::readChunk(size_t c, int dirFd) {
    Chunk& chunk = chunks_[c];
    chunk.at = clock_.monotonicNs();  // before the reads: the chunk is no newer
    size_t from = c * chunkSize, to = std::min(details_.size(), from + chunkSize);
    for (size_t i = from; i < to; ++i) readEntryDetails(dirFd, hostName_(i), readOnlyMount_, details_[i]);
    std::lock_guard<std::mutex> lock(mutex_);
    chunk.state.store(done, std::memory_order_release);
    ++chunksDone_;
    letGoOfNamesIfDone();
    doneOne_.notify_all();
}

void ListingDetails::letGoOfNamesIfDone() {
    if (hostName_ && chunksDone_ == chunkCount_) hostName_ = nullptr;
}

void ListingDetails::reader() {
    // A descriptor of the reader's own: each look-up relative to a descriptor takes a reference
    // to its open file while the process has threads, and readers sharing one would all count
    // on the same memory.
    int own = ::openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int dirFd = own >= 0 ? own : dir_;
    while (!stop_) {
        size_t c = cursor_.fetch_add(1);
        if (c >= chunkCount_) break;
        uint8_t expected = unclaimed;
        if (chunks_[c].state.compare_exchange_strong(expected, claimed)) readChunk(c, dirFd);
    }
    if (own >= 0) ::close(own);
}

void ListingDetails::awaitChunk(size_t c) {
    Chunk& chunk = chunks_[c];
    uint8_t state = chunk.state.load(std::memory_order_acquire);
    if (state == unclaimed && chunk.state.compare_exchange_strong(state, claimed)) {
        readChunk(c, dir_);
    } else if (state != done) {
        std::unique_lock<std::mutex> lock(mutex_);
        doneOne_.wait(lock, [&] { return chunk.state.load(std::memory_order_acquire) == done; });
    }
}

void ListingDetails::finishReading() {
    for (size_t c = 0; c < chunkCount_; ++c) awaitChunk(c);
}

bool ListingDetails::get(size_t position, EntryDetails& d) {
    if (position >= details_.size()) return false;
    Chunk& chunk = chunks_[position / chunkSize];
    awaitChunk(position / chunkSize);
    if (dir_ < 0 || clock_.monotonicNs() - chunk.at > freshForNs) return false;
    d = details_[position];
    return true;
}

}  // namespace qm
