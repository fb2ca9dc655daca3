// Reading a fresh listing's details on a few threads. The entries go in chunks of read order;
// each chunk is taken by one reader (or by a search that wants it before any reader came to
// it), and a search waiting for a chunk sleeps until it is done. When every chunk is done the
// names are let go (the directory's name table may go on holding them).
#include "machine/dos/dosListingDetails.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "machine/dos/dosImpl.h"

namespace qm {

namespace {
constexpr unsigned maxReaders = 12;
constexpr size_t leastPerReader = 2048;  // fewer entries are not worth a thread
}

bool readEntryDetails(int dirFd, const char* hostName, bool readOnlyMount, EntryDetails& d) {
    struct stat st;
    d = {};
    if (!dosAttributes(dirFd, hostName, d.attribute, st, readOnlyMount)) return false;
    d.present = true;
    d.size = S_ISDIR(st.st_mode) ? 0 : uint32_t(std::min<uint64_t>(uint64_t(st.st_size), 0xFFFFFFFFu));
    d.mtime = st.st_mtime;
    return true;
}

ListingDetails::ListingDetails(const MachineClock& clock, int dirFd, std::shared_ptr<const std::string> packed, size_t count,
                               bool readOnlyMount)
    : clock_(clock), started_(clock.monotonicNs()), readOnlyMount_(readOnlyMount), packed_(std::move(packed)) {
    dir_ = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    // Where each chunk's names start; a reader walks from there name by name.
    size_t names = 0;
    for (size_t at = 0; names < count && at < packed_->size(); at += std::strlen(packed_->data() + at) + 1, ++names)
        if (names % chunkSize == 0) chunkStarts_.push_back(uint32_t(at));
    details_.resize(names);  // fewer than `count` only if `packed` holds fewer
    chunkCount_ = chunkStarts_.size();
    chunks_ = std::make_unique<Chunk[]>(chunkCount_);
    if (dir_ < 0) {
        // Nothing to read relative to: every chunk counts as stale, the searches read alone.
        for (size_t c = 0; c < chunkCount_; ++c) chunks_[c].state = done;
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

void ListingDetails::readChunk(size_t c) {
    Chunk& chunk = chunks_[c];
    chunk.at = clock_.monotonicNs();  // before the reads: the chunk is no newer
    size_t from = c * chunkSize, to = std::min(details_.size(), from + chunkSize);
    const char* name = packed_->data() + chunkStarts_[c];
    for (size_t i = from; i < to; ++i, name += std::strlen(name) + 1)
        readEntryDetails(dir_, name, readOnlyMount_, details_[i]);
    std::lock_guard<std::mutex> lock(mutex_);
    chunk.state.store(done, std::memory_order_release);
    letGoOfNamesIfDone();
    doneOne_.notify_all();
}

void ListingDetails::letGoOfNamesIfDone() {
    if (!packed_) return;
    if (!std::all_of(chunks_.get(), chunks_.get() + chunkCount_, [](const Chunk& k) { return k.state == done; })) return;
    packed_.reset();
    std::vector<uint32_t>().swap(chunkStarts_);
}

void ListingDetails::reader() {
    while (!stop_) {
        size_t c = cursor_.fetch_add(1);
        if (c >= chunkCount_) break;
        uint8_t expected = unclaimed;
        if (chunks_[c].state.compare_exchange_strong(expected, claimed)) readChunk(c);
    }
}

void ListingDetails::awaitChunk(size_t c) {
    Chunk& chunk = chunks_[c];
    uint8_t state = chunk.state.load(std::memory_order_acquire);
    if (state == unclaimed && chunk.state.compare_exchange_strong(state, claimed)) {
        readChunk(c);
    } else if (state != done) {
        std::unique_lock<std::mutex> lock(mutex_);
        doneOne_.wait(lock, [&] { return chunk.state.load(std::memory_order_acquire) == done; });
    }
}

void ListingDetails::finishReading() {
    for (size_t c = 0; c < chunkCount_; ++c) awaitChunk(c);
}

bool ListingDetails::get(uint32_t order, EntryDetails& d) {
    if (order >= details_.size()) return false;
    Chunk& chunk = chunks_[order / chunkSize];
    awaitChunk(order / chunkSize);
    if (dir_ < 0 || clock_.monotonicNs() - chunk.at > freshForNs) return false;
    d = details_[order];
    return true;
}

} // namespace qm
