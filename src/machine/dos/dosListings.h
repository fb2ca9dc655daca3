#pragma once
// The directory cache of find first and next: a directory's names as a search read them,
// sorted by DOS name and kept while the directory stands unchanged, the searches still going
// on over them, and the entries' details read ahead of a long search.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dosListingDetails.h"
#include "machine/dos/dosPaths.h"

namespace qm {

class DosListings {
public:
    // What a find record tells of an entry.
    struct Found {
        char name[13];
        uint8_t attribute;
        uint16_t time, date;
        uint32_t size;
    };
    // A directory's names as find first read them, sorted by DOS name. The next find first in
    // the same directory takes it again while the directory has not changed since: names only
    // come and go with the directory's modification time. An entry's attributes, size and
    // date are read as it is handed out, or a moment before, never kept for longer.
    struct Listing {
        // 20 bytes: a listing of a million names takes 20 MB.
        struct Entry {
            char dosName[12];      // padded with NULs
            uint32_t readAt;       // where its host name starts in the reading the listing was made of
            uint32_t host : 27;    // entry of the name table (of 16 bytes each: 2 GB would not hold more)
            uint32_t type : 4;     // the directory entry's type (DT_REG, DT_DIR, ...: 0 to 14)
            uint32_t dotName : 1;  // the host name starts with a dot: the entry is hidden
            std::string_view dos() const { return {dosName, ::strnlen(dosName, sizeof dosName)}; }
        };
        std::string hostDir;
        DirStamp stamp;
        uint64_t namesVersion = 0;  // of the directory's name table when it was read
        // The directory's name table, which outlives every listing and keeps its entries' host
        // names for good.
        const dosnames::NameTable* names = nullptr;
        std::vector<Entry> entries;
        const char* hostName(const Entry& e) const { return names->hostAt(e.host); }
        // The entries' details, read in the listing's order from the moment it was made, when
        // it was made for a search that takes every name (dosListingDetails.h); once they are stale, a search
        // reads what it hands out in batches (dosFindAhead.cpp). A change the program makes
        // to a file drops them (filesChanged), hence mutable.
        mutable std::unique_ptr<ListingDetails> details;
    };
    // One search: the listing, the picks of it that find first chose, and the records made
    // ready at find first (".", "..", the virtual AUTOEXEC.BAT).
    struct Search {
        uint32_t id;
        uint16_t attributes;
        HostFd dir;  // the directory searched; entries are read relative to it
        bool readOnlyMount = false;
        std::shared_ptr<const Listing> listing;
        std::vector<Found> ready;
        std::vector<uint32_t> picks;  // index into listing->entries, or past them into `ready`
        size_t next = 0;
        // Details read ahead for the picks from aheadFrom on, and when (dosFindAhead.cpp).
        std::vector<EntryDetails> ahead;
        size_t aheadFrom = 0;
        long long aheadAt = 0;  // on the machine's monotonic clock
    };
    // What a search asks of a listing it makes: with `everyName` (its pattern matches every
    // name) the details of a directory of more than worthReadingAhead entries are read while
    // the names are sorted.
    struct ListingNeeds {
        bool everyName = false;
        bool readOnlyMount = false;
    };

    // Directories are read through `paths`, the details stamped on `clock`.
    DosListings(const MachineClock& clock, DosPaths& paths) : clock_(clock), paths_(paths) {}

    // The names of the directory open as `dirFd` (its status in `st`), from the cache or read
    // now; 0 or a DOS error code.
    uint16_t listingOf(const std::string& hostDir, int dirFd, struct stat& st, const ListingNeeds& needs,
                       std::shared_ptr<const Listing>& out);
    // Sorts a listing's entries by DOS name; the first `depth` bytes of their names agree.
    static void sortByDosName(Listing::Entry* first, Listing::Entry* last, size_t depth);

    // Whether an entry's attributes pass the search attribute: normal files always; hidden,
    // system and directory entries only when asked for.
    static bool wanted(uint8_t entry, uint16_t search) {
        return (entry & (attr::hidden | attr::system | attr::directory) & ~search) == 0;
    }
    // A find record's name field: the name, padded with NULs.
    static void setName(char (&out)[13], std::string_view name);

    uint32_t newSearchId() { return nextSearchId_++; }
    // Keeps a search that has entries left for find next; the oldest are forgotten.
    void keep(Search&& search);
    // The search of that number, or nullptr when it ended or was forgotten.
    Search* search(uint32_t id);
    void forget(uint32_t id);  // its last entry is out
    // Hands out the next entry of the search that still exists and passes; false at its end.
    bool handOut(Search& search, Found& found);

    // The program changed a file: no details read before serve any more.
    void filesChanged();
    // Waits until the details being read ahead on other threads are all read.
    void finishReadingAhead();

private:
    // ---- dosFindAhead.cpp ----
    // The details of the listing entry at position `at` of the search's picks; false when it
    // is gone or no longer a file or directory.
    bool detailsOf(Search& search, size_t at, EntryDetails& details);
    void readAhead(Search& search, size_t at);

    const MachineClock& clock_;
    DosPaths& paths_;
    std::deque<Search> searches_;                          // the latest searches, each its own snapshot
    std::deque<std::shared_ptr<const Listing>> listings_;  // the latest directories listed
    uint32_t nextSearchId_ = 1;
    DosStamps stamps_;  // the entries' dates as they are handed out
};

}  // namespace qm
