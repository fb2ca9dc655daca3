// Find first and next (4Eh, 4Fh). Find first reads the directory once into a snapshot of
// the names that match, sorted by DOS name with "." and ".." first in subdirectories; find
// next hands out the next one. An entry's attributes, size and date are read as it is handed
// out, so a search over a directory of 100,000 files costs one readdir pass and one stat per
// entry returned. The find record's reserved bytes carry the search's number, so each record
// continues its own search.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "machine/dosImpl.h"

namespace qm {

namespace {
constexpr size_t keptSearches = 16;  // older searches are forgotten, as DOS forgot them too
constexpr int recordDrive = 0, recordPattern = 1, recordMagic = 12, recordSearchId = 13;
constexpr uint8_t magic = 0xA5;
constexpr uint8_t volumeOnly = attr::volume;
constexpr uint8_t special = attr::hidden | attr::system | attr::directory;

// Whether an entry's attributes pass the search attribute: normal files always; hidden,
// system and directory entries only when asked for.
bool wanted(uint8_t entry, uint16_t search) { return (entry & special & ~search) == 0; }

void setName(char (&out)[13], const std::string& name) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name.data(), std::min<size_t>(name.size(), 12));
}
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
    while (search.next < search.entries.size()) {
        Candidate& c = search.entries[search.next++];
        Found f = c.ready;
        if (!c.hostName.empty()) {
            // Gone, or changed into something the search does not want, since find first: skip.
            struct stat st;
            uint8_t a = 0;
            if (!dosAttributes(AT_FDCWD, join(search.hostDir, c.hostName).c_str(), a, st) ||
                !wanted(a, search.attributes))
                continue;
            std::memcpy(f.name, c.name, sizeof f.name);
            f.attribute = a;
            f.size = S_ISDIR(st.st_mode) ? 0 : uint32_t(std::min<uint64_t>(uint64_t(st.st_size), 0xFFFFFFFFu));
            dosStamp(st.st_mtime, f.time, f.date);
        }
        fillRecord(f, search.id);
        return true;
    }
    return false;
}

DosResult HostDos::findFirst(const char* spec, uint16_t attributes) {
    Place place;
    if (uint16_t e = resolve(spec, place, true)) return fail(e == dosErrFileNotFound ? uint16_t(dosErrNoMoreFiles) : e);
    // "C:\DIR\" or "." names no entry to look for: DOS finds nothing.
    if (place.isDirectoryItself) return fail(dosErrNoMoreFiles);
    std::string pattern = dosnames::expandPattern(place.dosName);
    Search search;
    search.id = nextSearchId_++;
    search.attributes = attributes;
    search.hostDir = place.hostDir;

    if (attributes != volumeOnly) {  // no volume labels here: a label-only search finds none
        std::vector<Listed> listed;
        if (uint16_t e = list(place.hostDir, &listed)) return fail(e);
        const dosnames::NameTable& names = table(place.hostDir);
        struct stat st;
        if (!place.dirs.empty() && (attributes & attr::directory) && ::stat(place.hostDir.c_str(), &st) == 0) {
            for (const char* dot : {".", ".."}) {
                if (!dosnames::matches(pattern, dot)) continue;
                Candidate c{};
                setName(c.ready.name, dot);
                c.ready.attribute = attr::directory;
                dosStamp(st.st_mtime, c.ready.time, c.ready.date);
                search.entries.push_back(std::move(c));
            }
        }
        size_t firstEntry = search.entries.size();
        for (const Listed& e : listed) {
            const std::string* dosName = names.dosName(e.name);
            if (!dosName || !dosnames::matches(pattern, *dosName)) continue;
            // What the directory entry tells decides most cases; links and file systems
            // without types are looked at now.
            uint8_t a = e.name[0] == '.' ? attr::hidden : 0;
            if (e.type == DT_DIR) {
                a |= attr::directory;
            } else if (e.type != DT_REG && !dosAttributes(AT_FDCWD, join(place.hostDir, e.name).c_str(), a, st)) {
                continue;
            }
            if (!wanted(a, attributes)) continue;
            Candidate c{};
            setName(c.name, *dosName);
            c.hostName = e.name;
            search.entries.push_back(std::move(c));
        }
        // The virtual AUTOEXEC.BAT stands in the root of C: while the host root has none.
        if (m_.config().virtualAutoexec && place.drive->letter == 'C' && place.dirs.empty() &&
            dosnames::matches(pattern, "AUTOEXEC.BAT") && !lookup(place.hostDir, "AUTOEXEC.BAT")) {
            Candidate c{};
            setName(c.ready.name, "AUTOEXEC.BAT");
            c.ready.attribute = attr::archive;
            c.ready.size = uint32_t(m_.config().virtualAutoexec->size());
            dosStamp(bootTime_, c.ready.time, c.ready.date);
            search.entries.push_back(std::move(c));
        }
        auto nameOf = [](const Candidate& c) { return c.hostName.empty() ? c.ready.name : c.name; };
        std::sort(search.entries.begin() + long(firstEntry), search.entries.end(),
                  [&](const Candidate& a, const Candidate& b) { return std::strcmp(nameOf(a), nameOf(b)) < 0; });
    }
    if (!handOut(search)) return fail(dosErrNoMoreFiles);

    uint8_t* r = dta();
    r[recordDrive] = uint8_t(place.drive->letter - 'A' + 1);
    std::memcpy(r + recordPattern, pattern.data(), 11);
    if (search.next < search.entries.size()) {
        searches_.push_back(std::move(search));
        if (searches_.size() > keptSearches) searches_.pop_front();
    }
    return succeed();
}

DosResult HostDos::findNext() {
    const uint8_t* r = dta();
    if (r[recordMagic] != magic) return fail(dosErrNoMoreFiles);
    uint32_t id = 0;
    for (int i = 0; i < 4; ++i) id |= uint32_t(r[recordSearchId + i]) << (8 * i);
    auto it = std::find_if(searches_.begin(), searches_.end(), [id](const Search& s) { return s.id == id; });
    if (it == searches_.end()) return fail(dosErrNoMoreFiles);
    bool found = handOut(*it);
    if (it->next >= it->entries.size()) searches_.erase(it);  // its last entry is out
    return found ? succeed() : fail(dosErrNoMoreFiles);
}

} // namespace qm
