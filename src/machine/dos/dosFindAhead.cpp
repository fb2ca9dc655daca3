// Reading ahead in a long search. The details of an entry (attributes, size, date) cost one
// stat as it is handed out. A listing just read for a search that takes every name has them
// read already (dosListingDetails.cpp); otherwise a search that goes on past its first few
// hundred entries (one for "*.*" with the directory attribute walks every entry) has the
// details of the next entries read in batches that double while it goes straight on, on
// several threads once a batch is large, instead of one stat after the other. Details serve
// only for a moment after they were read, so what a search hands out is never older than
// that, and a search taken up again after a pause (find next called again much later, as
// PgDn does at a reader's pace) reads afresh, starting with about a page.
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "machine/dos/dosListings.h"

namespace qm {

namespace {
constexpr size_t readAlone = 256;  // a search's first picks are read one by one
// A list page holds 114 entries: a search taken up again reads about that many first.
constexpr size_t firstBatch = 128, largestBatch = 16384;
constexpr size_t leastPerReader = 512;  // fewer are not worth a thread
constexpr unsigned maxReaders = 8;
}  // namespace

bool DosListings::detailsOf(Search& s, size_t at, EntryDetails& d) {
    const Listing& l = *s.listing;
    if (l.details && l.details->get(s.picks[at], d)) return d.present;
    if (at >= readAlone) {
        bool inBatch = at >= s.aheadFrom && at < s.aheadFrom + s.ahead.size();
        if (!inBatch || clock_.monotonicNs() - s.aheadAt > freshForNs) readAhead(s, at);
        d = s.ahead[at - s.aheadFrom];
        return d.present;
    }
    return readEntryDetails(s.dir.get(), l.hostName(l.entries[s.picks[at]]), s.readOnlyMount, d);
}

void DosListings::readAhead(Search& s, size_t at) {
    // A search read straight through gets ever larger batches; one that paused starts again
    // with a page's worth.
    bool goingOn = !s.ahead.empty() && at == s.aheadFrom + s.ahead.size() &&
                   clock_.monotonicNs() - s.aheadAt <= freshForNs;
    size_t batch = goingOn ? std::min(s.ahead.size() * 2, largestBatch) : firstBatch;
    batch = std::min(batch, s.picks.size() - at);
    s.ahead.assign(batch, EntryDetails{});
    s.aheadFrom = at;
    s.aheadAt = clock_.monotonicNs();  // before the reads: the batch is no newer

    const Listing& l = *s.listing;
    const size_t listed = l.entries.size();
    auto read = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            uint32_t pick = s.picks[at + i];
            if (pick < listed)  // the records made ready at find first are not read here
                readEntryDetails(s.dir.get(), l.hostName(l.entries[pick]), s.readOnlyMount, s.ahead[i]);
        }
    };
    unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1u, maxReaders);
    readers = unsigned(std::clamp<size_t>(batch / leastPerReader, 1, readers));
    size_t slice = (batch + readers - 1) / readers;
    std::vector<std::thread> threads;
    try {
        for (unsigned r = 1; r < readers; ++r)
            threads.emplace_back(read, r * slice, std::min(batch, (r + 1) * slice));
    } catch (const std::system_error&) {
        // No more threads to be had: the slices left over are read here.
    }
    read(0, std::min(batch, slice));
    for (size_t r = threads.size() + 1; r < readers; ++r) read(r * slice, std::min(batch, (r + 1) * slice));
    for (std::thread& t : threads) t.join();
}

}  // namespace qm
