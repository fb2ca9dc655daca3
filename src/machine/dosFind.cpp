// Find first and next (4Eh, 4Fh): find first reads the directory once into a snapshot of
// the matching entries, sorted by DOS name with "." and ".." first in subdirectories; find
// next hands out the next one, at the same cost however far the search has come. The find
// record's reserved bytes carry the search's number, so each record continues its own search.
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

// Whether an entry's attributes pass the search attribute: normal files always; hidden,
// system and directory entries only when asked for.
bool wanted(uint8_t entry, uint16_t search) {
    constexpr uint8_t special = attr::hidden | attr::system | attr::directory;
    return (entry & special & ~search) == 0;
}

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

DosResult HostDos::findFirst(const char* spec, uint16_t attributes) {
    Place place;
    if (uint16_t e = resolve(spec, place, true)) return fail(e == dosErrFileNotFound ? uint16_t(dosErrNoMoreFiles) : e);
    if (place.isDirectoryItself) {
        // "C:\DIR\" or "." names no entry to look for: DOS finds nothing.
        return fail(dosErrNoMoreFiles);
    }
    std::string pattern = dosnames::expandPattern(place.dosName);
    Search search;
    search.id = nextSearchId_++;

    if (attributes != volumeOnly) {  // no volume labels here: a label-only search finds none
        std::vector<Listed> listed;
        if (uint16_t e = list(place.hostDir, &listed)) return fail(e);
        int dirFd = ::open(place.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) return fail(dosErrorOf(errno, dosErrPathNotFound));
        const dosnames::NameTable& names = table(place.hostDir);
        struct stat st;
        Found found{};
        if (!place.dirs.empty() && (attributes & attr::directory) && ::fstat(dirFd, &st) == 0) {
            for (const char* dot : {".", ".."}) {
                if (!dosnames::matches(pattern, dot)) continue;
                setName(found.name, dot);
                found.attribute = attr::directory;
                found.size = 0;
                dosStamp(st.st_mtime, found.time, found.date);
                search.entries.push_back(found);
            }
        }
        size_t firstEntry = search.entries.size();
        for (const Listed& e : listed) {
            const std::string* dosName = names.dosName(e.name);
            if (!dosName || !dosnames::matches(pattern, *dosName)) continue;
            uint8_t a = 0;
            if (!dosAttributes(dirFd, e.name.c_str(), a, st) || !wanted(a, attributes)) continue;
            setName(found.name, *dosName);
            found.attribute = a;
            found.size = S_ISDIR(st.st_mode) ? 0 : uint32_t(std::min<uint64_t>(uint64_t(st.st_size), 0xFFFFFFFFu));
            dosStamp(st.st_mtime, found.time, found.date);
            search.entries.push_back(found);
        }
        ::close(dirFd);
        // The virtual AUTOEXEC.BAT stands in the root of C: while the host root has none.
        if (m_.config().virtualAutoexec && place.drive->letter == 'C' && place.dirs.empty() &&
            dosnames::matches(pattern, "AUTOEXEC.BAT") && !lookup(place.hostDir, "AUTOEXEC.BAT")) {
            setName(found.name, "AUTOEXEC.BAT");
            found.attribute = attr::archive;
            found.size = uint32_t(m_.config().virtualAutoexec->size());
            dosStamp(bootTime_, found.time, found.date);
            search.entries.push_back(found);
        }
        std::sort(search.entries.begin() + long(firstEntry), search.entries.end(),
                  [](const Found& a, const Found& b) { return std::strcmp(a.name, b.name) < 0; });
    }
    if (search.entries.empty()) return fail(dosErrNoMoreFiles);

    uint8_t* r = dta();
    r[recordDrive] = uint8_t(place.drive->letter - 'A' + 1);
    std::memcpy(r + recordPattern, pattern.data(), 11);
    fillRecord(search.entries[0], search.id);
    search.next = 1;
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
    fillRecord(it->entries[it->next++], id);
    if (it->next >= it->entries.size()) searches_.erase(it);  // its last entry is out
    return succeed();
}

} // namespace qm
