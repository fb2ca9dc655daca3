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

#include "machine/dos/hostDos.h"

namespace qm {

namespace {
constexpr int recordDrive = 0, recordPattern = 1, recordMagic = 12, recordSearchId = 13;
constexpr uint8_t magic = 0xA5;
constexpr uint8_t volumeOnly = attr::volume;
}  // namespace

uint8_t* HostDos::dta() { return dta_ ? dta_ : defaultDta_.data(); }

void HostDos::setDta(uint8_t* record43) { dta_ = record43; }

void HostDos::fillRecord(const DosListings::Found& f, uint32_t searchId) {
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

DosResult HostDos::findFirst(const char* path, uint16_t attributes) {
    Place place;
    if (uint16_t e = resolve(path, place, true))
        return fail(e == dosErrFileNotFound ? uint16_t(dosErrNoMoreFiles) : e);
    // "C:\DIR\" or "." names no entry to look for: DOS finds nothing.
    if (place.isDirectoryItself) return fail(dosErrNoMoreFiles);
    std::string pattern = dosnames::expandPattern(place.dosName);
    DosListings::Search search;
    search.id = listings_.newSearchId();
    search.attributes = attributes;

    if (attributes != volumeOnly) {  // no volume labels here: a label-only search finds none
        int fd = ::open(place.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return fail(dosErrorOf(errno, dosErrPathNotFound));
        search.dir = HostFd(fd);
        search.readOnlyMount = onReadOnlyMount(fd);
        DosListings::ListingNeeds needs;
        needs.everyName = dosnames::matchesEverything(pattern);
        needs.readOnlyMount = search.readOnlyMount;
        struct stat st;
        if (uint16_t e = listings_.listingOf(place.hostDir, fd, st, needs, search.listing)) return fail(e);
        const DosListings::Listing& listing = *search.listing;
        const uint32_t listed = uint32_t(listing.entries.size());
        auto ready = [&](const char* name, uint8_t attribute, uint32_t size, std::time_t when) {
            DosListings::Found f{};
            DosListings::setName(f.name, name);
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
        DosListings::Listing::Entry autoexecEntry{};
        std::memcpy(autoexecEntry.dosName, "AUTOEXEC.BAT", 12);
        bool autoexec = m_.config().virtualAutoexec && place.drive->letter == m_.config().virtualAutoexecDrive &&
                        place.dirs.empty() && dosnames::matches(pattern, "AUTOEXEC.BAT") &&
                        !std::binary_search(
                            listing.entries.begin(), listing.entries.end(), autoexecEntry,
                            [](const DosListings::Listing::Entry& a, const DosListings::Listing::Entry& b) {
                                return a.dos() < b.dos();
                            });

        bool everything = needs.everyName;
        search.picks.reserve(search.picks.size() + listing.entries.size() + 1);
        for (uint32_t i = 0; i < listed; ++i) {
            const DosListings::Listing::Entry& e = listing.entries[i];
            if (autoexec && e.dos() > "AUTOEXEC.BAT") {
                ready("AUTOEXEC.BAT", attr::archive, uint32_t(m_.config().virtualAutoexec->size()), bootTime_);
                autoexec = false;
            }
            if (!everything && !dosnames::matches(pattern, e.dos())) continue;
            // What the directory entry tells decides most cases; links and file systems
            // without types are looked at now.
            uint8_t a = e.dotName ? attr::hidden : 0;
            if (e.type == DT_DIR) {
                a |= attr::directory;
            } else if (e.type != DT_REG) {
                struct stat entry;
                if (!dosAttributes(fd, listing.hostName(e), a, entry, search.readOnlyMount)) continue;
            }
            if (!DosListings::wanted(a, attributes)) continue;
            search.picks.push_back(i);
        }
        if (autoexec)
            ready("AUTOEXEC.BAT", attr::archive, uint32_t(m_.config().virtualAutoexec->size()), bootTime_);
    }
    DosListings::Found found;
    if (!listings_.handOut(search, found)) return fail(dosErrNoMoreFiles);
    fillRecord(found, search.id);

    uint8_t* r = dta();
    r[recordDrive] = uint8_t(place.drive->letter - 'A' + 1);
    std::memcpy(r + recordPattern, pattern.data(), 11);
    if (search.next < search.picks.size()) listings_.keep(std::move(search));
    return succeed();
}

DosResult HostDos::findNext() {
    files_.flushTails();
    const uint8_t* r = dta();
    if (r[recordMagic] != magic) return fail(dosErrNoMoreFiles);
    uint32_t id = 0;
    for (int i = 0; i < 4; ++i) id |= uint32_t(r[recordSearchId + i]) << (8 * i);
    DosListings::Search* search = listings_.search(id);
    if (!search) return fail(dosErrNoMoreFiles);
    DosListings::Found found;
    bool handed = listings_.handOut(*search, found);
    if (handed) fillRecord(found, id);
    if (search->next >= search->picks.size()) listings_.forget(id);  // its last entry is out
    return handed ? succeed() : fail(dosErrNoMoreFiles);
}

}  // namespace qm
