// Find first and next (4Eh, 4Fh). Find first takes the directory's names into a snapshot,
// sorted by DOS name with "." and ".." first in subdirectories, and picks those that match;
// find next hands out the next one. An entry's attributes, size and date are read as it is
// handed out or a moment before (on other threads just ahead of a search that takes a large
// directory's every name, dosListingDetails.cpp, or ahead of a long search, dosFindAhead.cpp),
// relative to the directory opened for the search, so a search over a directory of 100,000
// files costs one readdir pass and one stat per entry returned; a directory that has not changed since its
// last listing is not even read again. The find record's reserved bytes carry the search's
// number, so each record continues its own search.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "machine/dos/dosImpl.h"

namespace qm {

namespace {
constexpr size_t keptSearches = 16;  // older searches are forgotten, as DOS forgot them too
constexpr size_t keptListings = 4;   // directories whose names are kept for the next search
constexpr int recordDrive = 0, recordPattern = 1, recordMagic = 12, recordSearchId = 13;
constexpr uint8_t magic = 0xA5;
constexpr uint8_t volumeOnly = attr::volume;
constexpr uint8_t special = attr::hidden | attr::system | attr::directory;

// Whether an entry's attributes pass the search attribute: normal files always; hidden,
// system and directory entries only when asked for.
bool wanted(uint8_t entry, uint16_t search) { return (entry & special & ~search) == 0; }

void setName(char (&out)[13], std::string_view name) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name.data(), std::min<size_t>(name.size(), 12));
}

}

// In place, by one byte of the names after another: a pass puts the entries into buckets by the
// byte at `depth` (a directory's names have few different bytes in each place, so a pass does
// the work of many comparisons), then each bucket is sorted by the next byte, a small one by
// comparison. Names are padded with NULs, so a shorter name sorts first.
void HostDos::sortByDosName(Listing::Entry* first, Listing::Entry* last, size_t depth) {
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

uint8_t* HostDos::dta() { return dta_ ? dta_ : defaultDta_.data(); }

void HostDos::setDta(uint8_t* record43) { dta_ = record43; }

void HostDos::fillRecord(const Found& f, uint32_t searchId) {
    uint8_t* r = dta();
    r[findRecord::attribute] = f.attribute;
    r[findRecord::time] = uint8_t(f.time);
    r[findRecord::time + 1] = uint8_t(f.time >> 8);
    r[findRecord::date] = uint8_t(f.date);
    r[findRecord::date + 1] = uint8_t(f.date >> 8);
    for (int i = 0; i < 4; ++i) r[findRecord::fileSize + i] = uint8_t(f.size >> (8 * i));
    std::memcpy(r + findRecord::name, f.name, 13);
    r[recordMagic] = magic;
    for (int i = 0; i < 4; ++i) r[recordSearchId + i] = uint8_t(searchId >> (8 * i));
}

bool HostDos::handOut(Search& search) {
    size_t listed = search.listing ? search.listing->entries.size() : 0;
    while (search.next < search.picks.size()) {
        uint32_t pick = search.picks[search.next++];
        if (pick >= listed) {
            fillRecord(search.ready[pick - listed], search.id);
            return true;
        }
        // Gone, or changed into something the search does not want, since find first: skip.
        EntryDetails d;
        if (!detailsOf(search, search.next - 1, d) || !wanted(d.attribute, search.attributes)) continue;
        Found f;
        std::memcpy(f.name, search.listing->entries[pick].dosName, sizeof f.name);
        f.attribute = d.attribute;
        f.size = d.size;
        dosStamp(d.mtime, f.time, f.date);
        fillRecord(f, search.id);
        return true;
    }
    return false;
}

uint16_t HostDos::listingOf(const std::string& hostDir, int dirFd, struct stat& st, const ListingNeeds& needs,
                            std::shared_ptr<const Listing>& out) {
    if (::fstat(dirFd, &st) != 0) return dosErrorOf(errno, dosErrPathNotFound);
    dosnames::NameTable& names = table(hostDir);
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
    DirRead read;
    if (uint16_t e = readDirectory(hostDir, dirFd, read)) return e;
    auto packed = std::make_shared<const std::string>(std::move(read.packed));
    names.name(packed, &read.entries);
    l->hostDir = hostDir;
    l->stamp = read.stamp;
    l->namesVersion = names.version();
    l->names = &names;
    l->entries.reserve(read.entries.size());
    const char* hostNames = packed->data();
    for (size_t i = 0, at = 0; i < read.entries.size(); at += std::strlen(hostNames + at) + 1, ++i) {
        if (read.entries[i] == dosnames::NameTable::noEntry) continue;
        Listing::Entry e;
        setName(e.dosName, names.dosAt(read.entries[i]));
        e.type = read.types[i];
        e.dotName = hostNames[at] == '.';
        e.host = read.entries[i];
        e.readAt = uint32_t(at);
        l->entries.push_back(e);
    }
    sortByDosName(l->entries.data(), l->entries.data() + l->entries.size(), 0);
    // The details are read on other threads in the order of the listing, just ahead of the
    // search that walks it, from the names of this reading (the name table may change
    // meanwhile).
    if (needs.everyName && l->entries.size() > worthReadingAhead) {
        const Listing::Entry* entries = l->entries.data();
        l->details = std::make_unique<ListingDetails>(
            m_.clock(), dirFd, [packed, entries](size_t i) { return packed->data() + entries[i].readAt; },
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

void HostDos::finishReadingAhead() {
    for (const Search& s : searches_)
        if (s.listing && s.listing->details) s.listing->details->finishReading();
    for (const std::shared_ptr<const Listing>& l : listings_)
        if (l->details) l->details->finishReading();
}

DosResult HostDos::findFirst(const char* path, uint16_t attributes) {
    Place place;
    if (uint16_t e = resolve(path, place, true)) return fail(e == dosErrFileNotFound ? uint16_t(dosErrNoMoreFiles) : e);
    // "C:\DIR\" or "." names no entry to look for: DOS finds nothing.
    if (place.isDirectoryItself) return fail(dosErrNoMoreFiles);
    std::string pattern = dosnames::expandPattern(place.dosName);
    Search search;
    search.id = nextSearchId_++;
    search.attributes = attributes;

    if (attributes != volumeOnly) {  // no volume labels here: a label-only search finds none
        int fd = ::open(place.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return fail(dosErrorOf(errno, dosErrPathNotFound));
        search.dir = HostFd(fd);
        search.readOnlyMount = onReadOnlyMount(fd);
        ListingNeeds needs;
        needs.everyName = dosnames::matchesEverything(pattern);
        needs.readOnlyMount = search.readOnlyMount;
        struct stat st;
        if (uint16_t e = listingOf(place.hostDir, fd, st, needs, search.listing)) return fail(e);
        const Listing& listing = *search.listing;
        const uint32_t listed = uint32_t(listing.entries.size());
        auto ready = [&](const char* name, uint8_t attribute, uint32_t size, std::time_t when) {
            Found f{};
            setName(f.name, name);
            f.attribute = attribute;
            f.size = size;
            dosStamp(when, f.time, f.date);
            search.picks.push_back(listed + uint32_t(search.ready.size()));
            search.ready.push_back(f);
        };
        if (!place.dirs.empty() && (attributes & attr::directory))
            for (const char* dot : {".", ".."})
                if (dosnames::matches(pattern, dot)) ready(dot, attr::directory, 0, st.st_mtime);
        // The virtual AUTOEXEC.BAT stands in its drive's root while the host directory has none.
        Listing::Entry autoexecEntry{};
        std::memcpy(autoexecEntry.dosName, "AUTOEXEC.BAT", 12);
        bool autoexec = m_.config().virtualAutoexec && place.drive->letter == m_.config().virtualAutoexecDrive &&
                        place.dirs.empty() &&
                        dosnames::matches(pattern, "AUTOEXEC.BAT") &&
                        !std::binary_search(listing.entries.begin(), listing.entries.end(), autoexecEntry,
                                            [](const Listing::Entry& a, const Listing::Entry& b) {
                                                return std::strcmp(a.dosName, b.dosName) < 0;
                                            });

        bool everything = needs.everyName;
        search.picks.reserve(search.picks.size() + listing.entries.size() + 1);
        for (uint32_t i = 0; i < listed; ++i) {
            const Listing::Entry& e = listing.entries[i];
            if (autoexec && std::strcmp(e.dosName, "AUTOEXEC.BAT") > 0) {
                ready("AUTOEXEC.BAT", attr::archive, uint32_t(m_.config().virtualAutoexec->size()), bootTime_);
                autoexec = false;
            }
            if (!everything && !dosnames::matches(pattern, e.dosName)) continue;
            // What the directory entry tells decides most cases; links and file systems
            // without types are looked at now.
            uint8_t a = e.dotName ? attr::hidden : 0;
            if (e.type == DT_DIR) {
                a |= attr::directory;
            } else if (e.type != DT_REG) {
                struct stat entry;
                if (!dosAttributes(fd, listing.hostName(e), a, entry, search.readOnlyMount)) continue;
            }
            if (!wanted(a, attributes)) continue;
            search.picks.push_back(i);
        }
        if (autoexec)
            ready("AUTOEXEC.BAT", attr::archive, uint32_t(m_.config().virtualAutoexec->size()), bootTime_);
    }
    if (!handOut(search)) return fail(dosErrNoMoreFiles);

    uint8_t* r = dta();
    r[recordDrive] = uint8_t(place.drive->letter - 'A' + 1);
    std::memcpy(r + recordPattern, pattern.data(), 11);
    if (search.next < search.picks.size()) {
        searches_.push_back(std::move(search));
        if (searches_.size() > keptSearches) searches_.pop_front();
    }
    return succeed();
}

DosResult HostDos::findNext() {
    flushTails();
    const uint8_t* r = dta();
    if (r[recordMagic] != magic) return fail(dosErrNoMoreFiles);
    uint32_t id = 0;
    for (int i = 0; i < 4; ++i) id |= uint32_t(r[recordSearchId + i]) << (8 * i);
    auto it = std::find_if(searches_.begin(), searches_.end(), [id](const Search& s) { return s.id == id; });
    if (it == searches_.end()) return fail(dosErrNoMoreFiles);
    bool found = handOut(*it);
    if (it->next >= it->picks.size()) searches_.erase(it);  // its last entry is out
    return found ? succeed() : fail(dosErrNoMoreFiles);
}

} // namespace qm
