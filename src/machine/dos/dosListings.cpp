// The directory cache of find first and next (dosListings.h): listings read and sorted by
// DOS name, the searches over them, and what a change to a file drops.
#include "machine/dos/dosListings.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace qm {

namespace {
constexpr size_t keptSearches = 16;  // older searches are forgotten, as DOS forgot them too
constexpr size_t keptListings = 4;   // directories whose names are kept for the next search
}  // namespace

void DosListings::setName(char (&out)[13], std::string_view name) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name.data(), std::min<size_t>(name.size(), 12));
}

// In place, by one byte of the names after another: a pass puts the entries into buckets by the
// byte at `depth` (a directory's names have few different bytes in each place, so a pass does
// the work of many comparisons), then each bucket is sorted by the next byte, a small one by
// comparison. Names are padded with NULs, so a shorter name sorts first.
void DosListings::sortByDosName(Listing::Entry* first, Listing::Entry* last, size_t depth) {
    using Entry = Listing::Entry;
    constexpr size_t nameBytes = sizeof Entry::dosName;
    while (last - first > 32 && depth < nameBytes) {
        auto byteOf = [depth](const Entry& e) { return static_cast<unsigned char>(e.dosName[depth]); };
        uint32_t count[256] = {};
        for (const Entry* e = first; e != last; ++e) ++count[byteOf(*e)];
        Entry* next[256];  // where the next entry of each bucket goes
        Entry* end[256];
        Entry* at = first;
        for (size_t b = 0; b < 256; ++b) {
            next[b] = at;
            at += count[b];
            end[b] = at;
        }
        // Each entry is swapped into its bucket until every bucket holds only its own.
        for (size_t b = 0; b < 256; ++b)
            while (next[b] != end[b]) {
                size_t to = byteOf(*next[b]);
                if (to == b) ++next[b];
                else std::swap(*next[b], *next[to]++);
            }
        // The NUL bucket holds names that end here, all in order. The largest of the others is
        // sorted by this loop, the rest by recursion, so the recursion stays shallow.
        Entry* largest = nullptr;
        Entry* largestEnd = nullptr;
        for (size_t b = 1; b < 256; ++b) {
            if (count[b] < 2) continue;
            Entry* from = end[b] - count[b];
            if (end[b] - from <= largestEnd - largest) {
                sortByDosName(from, end[b], depth + 1);
                continue;
            }
            if (largest) sortByDosName(largest, largestEnd, depth + 1);
            largest = from;
            largestEnd = end[b];
        }
        if (!largest) return;
        first = largest;
        last = largestEnd;
        ++depth;
    }
    std::sort(first, last, [depth](const Entry& a, const Entry& b) {
        return std::memcmp(a.dosName + depth, b.dosName + depth, nameBytes - depth) < 0;
    });
}

uint16_t DosListings::listingOf(const std::string& hostDir, int dirFd, struct stat& st, const ListingNeeds& needs,
                                std::shared_ptr<const Listing>& out) {
    if (::fstat(dirFd, &st) != 0) return dosErrorOf(errno, dosErrPathNotFound);
    dosnames::NameTable& names = paths_.table(hostDir);
    for (auto it = listings_.begin(); it != listings_.end(); ++it) {
        const Listing& l = **it;
        if (l.hostDir != hostDir) continue;
        if (l.stamp.same(st) && l.namesVersion == names.version()) {
            out = *it;
            return 0;
        }
        listings_.erase(it);
        break;
    }

    auto l = std::make_shared<Listing>();
    // The host names of this reading, and the entry and type of each.
    std::shared_ptr<const char> packed;
    std::vector<uint32_t> given;
    std::vector<unsigned char> types;
    if (names.empty()) {
        // A directory's first reading is named while it is read, but for its aliases.
        DosPaths::NamedRead read;
        auto arrived = [&](const std::shared_ptr<const char>& block, size_t end) {
            if (!packed) {
                names.startReading(block, read.expected);
                given.reserve(read.expected);  // a large block: pages only as they are used
            } else if (block != packed) {
                names.movedTo(block);
            }
            packed = block;
            names.arrived(end, given);
        };
        if (uint16_t e = paths_.readDirectoryNaming(hostDir, dirFd, read, arrived)) return e;
        names.finishReading();
        l->stamp = read.stamp;
        types = std::move(read.types);
    } else {
        DosPaths::DirRead read;
        if (uint16_t e = paths_.readDirectory(hostDir, dirFd, read)) return e;
        auto reading = std::make_shared<const std::string>(std::move(read.packed));
        names.name(reading, &read.entries);
        packed = std::shared_ptr<const char>(reading, reading->data());
        l->stamp = read.stamp;
        given = std::move(read.entries);
        types = std::move(read.types);
    }
    l->hostDir = hostDir;
    l->namesVersion = names.version();
    l->names = &names;
    l->entries.reserve(given.size());
    const char* hostNames = packed.get();
    for (size_t i = 0, at = 0; i < given.size(); at += std::strlen(hostNames + at) + 1, ++i) {
        if (given[i] == dosnames::NameTable::noEntry) continue;
        Listing::Entry e;
        const std::string_view dos = names.dosAt(given[i]);
        std::memset(e.dosName, 0, sizeof e.dosName);
        std::memcpy(e.dosName, dos.data(), std::min(dos.size(), sizeof e.dosName));
        e.type = types[i] & 15;
        e.dotName = hostNames[at] == '.';
        e.host = given[i] & ((1u << 27) - 1);
        e.readAt = uint32_t(at);
        l->entries.push_back(e);
    }
    // Their room goes before the details take theirs.
    std::vector<uint32_t>().swap(given);
    std::vector<unsigned char>().swap(types);
    sortByDosName(l->entries.data(), l->entries.data() + l->entries.size(), 0);
    // The details are read on other threads in the order of the listing, just ahead of the
    // search that walks it, from the names of this reading (the name table may change
    // meanwhile).
    if (needs.everyName && l->entries.size() > worthReadingAhead) {
        const Listing::Entry* entries = l->entries.data();
        l->details = std::make_unique<ListingDetails>(
            clock_, dirFd, [packed, entries](size_t i) { return packed.get() + entries[i].readAt; },
            l->entries.size(), needs.readOnlyMount);
    }
    out = l;
    // A listing of a directory still changing is not kept: the next change might not show.
    if (l->stamp.settled) {
        listings_.push_front(std::move(l));
        if (listings_.size() > keptListings) listings_.pop_back();
    }
    return 0;
}

void DosListings::keep(Search&& search) {
    searches_.push_back(std::move(search));
    if (searches_.size() > keptSearches) searches_.pop_front();
}

DosListings::Search* DosListings::search(uint32_t id) {
    auto it = std::find_if(searches_.begin(), searches_.end(), [id](const Search& s) { return s.id == id; });
    return it == searches_.end() ? nullptr : &*it;
}

void DosListings::forget(uint32_t id) {
    auto it = std::find_if(searches_.begin(), searches_.end(), [id](const Search& s) { return s.id == id; });
    if (it != searches_.end()) searches_.erase(it);
}

bool DosListings::handOut(Search& search, Found& found) {
    size_t listed = search.listing ? search.listing->entries.size() : 0;
    while (search.next < search.picks.size()) {
        uint32_t pick = search.picks[search.next++];
        if (pick >= listed) {
            found = search.ready[pick - listed];
            return true;
        }
        // Gone, or changed into something the search does not want, since find first: skip.
        EntryDetails d;
        if (!detailsOf(search, search.next - 1, d) || !wanted(d.attribute, search.attributes)) continue;
        Found& f = found;
        setName(f.name, search.listing->entries[pick].dos());
        f.attribute = d.attribute;
        f.size = d.size;
        stamps_.stamp({d.mtime, d.mtimeWords}, f.time, f.date);
        return true;
    }
    return false;
}

void DosListings::filesChanged() {
    // Details read a moment ago may be of the file just changed: they serve no longer.
    for (auto& l : listings_) l->details.reset();
    for (Search& s : searches_) {
        if (s.listing) s.listing->details.reset();
        s.ahead.clear();
    }
}

void DosListings::finishReadingAhead() {
    for (const Search& s : searches_)
        if (s.listing && s.listing->details) s.listing->details->finishReading();
    for (const std::shared_ptr<const Listing>& l : listings_)
        if (l->details) l->details->finishReading();
}

}  // namespace qm
