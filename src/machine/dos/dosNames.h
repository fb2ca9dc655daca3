#pragma once
// DOS 8.3 names over host names: which host names pass as they are, the `BASE~N.EXT` aliases
// of the others, and the per-directory tables that keep every name stable for the whole run.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::dosnames {

// A character DOS allows in a file name (letters of either case count).
bool validChar(char c);
// A host name that is already a DOS 8.3 name: 1-8 characters, optionally a dot and 1-3 more.
bool isPlain83(std::string_view hostName);
std::string upper(std::string_view s);

// A name the program gave, as DOS reads it: upper case, the stem cut to 8 and the extension
// to 3 characters. Empty when it holds a character no DOS name may hold; with `wildcards`,
// '*' and '?' are allowed (a find-first mask).
std::string normalize(std::string_view name, bool wildcards = false);

// The stem and extension an alias of this host name is built from (upper case, invalid
// characters replaced, never empty stem).
void aliasParts(std::string_view hostName, std::string& stem, std::string& ext);
// "STEM~N.EXT" with the stem cut so that the whole stem part is at most 8 characters.
std::string aliasName(const std::string& stem, const std::string& ext, uint32_t n);

// DOS wildcard matching as find-first does it: both sides expanded to 11-character
// "NNNNNNNNEEE" forms, '*' filling its part with '?', '?' matching any character or a blank.
std::string expandPattern(std::string_view mask);
bool matches(const std::string& expandedPattern, std::string_view dosName);
// A pattern that every name matches ("*.*", "????????.???").
bool matchesEverything(const std::string& expandedPattern);

// One host directory's names. Each host name and each DOS name is kept once: the host names
// one after the other in one string, the DOS names inline in their entry, and the two look-ups
// as open-addressing hash indexes of entry numbers, so a directory of 100,000 files costs a
// few megabytes. An entry keeps its number and its host name for the table's whole life, so
// a listing may refer to entries by number.
class NameTable {
public:
    static constexpr uint32_t noEntry = UINT32_MAX;

    // The names these answer stay valid until the table next names or adds a file.
    // The DOS name of a host name seen before, or nothing.
    std::optional<std::string_view> dosName(std::string_view hostName) const;
    // The host name behind a DOS name (normalized), or nothing.
    std::optional<std::string_view> hostName(std::string_view dosName) const;
    // Names every host name not named yet. Plain 8.3 names keep their upper-case form unless
    // another host name holds it; the rest get the lowest free alias of their stem. With
    // `entries`, the entry of each host name goes to the same index there. `packed` holds the
    // host names one after the other, each followed by a NUL, as a directory is read;
    // `distinct` tells that no name is in it twice, as in a reading of a directory.
    void name(std::string_view packed, std::vector<uint32_t>* entries = nullptr, bool distinct = false) {
        nameReading(packed, entries, distinct, false);
    }
    // The same for a reading of a directory (distinct names). An empty table keeps the reading
    // itself as the home of its host names instead of a copy, so that whoever shares it (the
    // readers of the entries' details) and the table hold the names once.
    void name(std::shared_ptr<const std::string> packed, std::vector<uint32_t>* entries);
    void name(const std::vector<std::string>& hostNames);  // the same for a list of names
    // A first reading of a directory named while it is being read, into a table that holds
    // nothing yet: the names arrive one after the other in `block` (each followed by a NUL),
    // which the table keeps as their home; about `expected` of them. Each arrival names the
    // names up to byte `end` of the block as far as they can be named alone (their entries,
    // the plain names); the aliases wait for the end, as they depend on every name. `given`
    // gets the entry of each name, in order. The result is that of name() of the whole reading.
    void startReading(std::shared_ptr<const char> block, size_t expected);
    void arrived(size_t end, std::vector<uint32_t>& given);
    void movedTo(std::shared_ptr<const char> block);  // the same bytes, now there
    void finishReading();
    bool empty() const { return entries_.empty() && !read_; }
    // An entry's host name (NUL-terminated) and DOS name.
    const char* hostAt(uint32_t entry) const {
        uint32_t at = entries_[entry].hostAt;
        return at < readSize_ ? read_.get() + at : hosts_.data() + (at - readSize_);
    }
    std::string_view dosAt(uint32_t entry) const {
        const char* dos = entries_[entry].dos;
        return {dos, ::strnlen(dos, sizeof entries_[entry].dos)};
    }
    // A file the program just created under `dosName` (free in this table).
    void add(std::string_view hostName, std::string_view dosName);
    // Grows whenever a name is bound or given up, so a copy of the names can tell it is stale.
    uint64_t version() const { return version_; }

    // Entry numbers by a key: linear probing over a power-of-two array, 0 for a free slot and
    // otherwise the key's 32-bit hash above entry + 1; deletion shifts the run back, so no
    // tombstones pile up. (Public only so that the helpers in dosNames.cpp can name it.)
    struct Index {
        std::vector<uint64_t> slots;
        size_t count = 0;
    };

private:
    // 16 bytes, so that a directory of a million names keeps them in 16 MB.
    struct Entry {
        uint32_t hostAt;  // offset of the host name in read_, or past it in hosts_
        char dos[12];     // "NNNNNNNN.EEE" at most, padded with NULs; all NULs while it has none
    };
    std::string_view hostOf(uint32_t entry) const { return hostAt(entry); }
    // The keys of the two indexes.
    auto hostKey() const {
        return [this](uint32_t e) { return hostOf(e); };
    }
    auto dosKey() const {
        return [this](uint32_t e) { return dosAt(e); };
    }
    // name() of a reading; `adopted`: its names are those of read_, which the entries point into.
    void nameReading(std::string_view packed, std::vector<uint32_t>* entries, bool distinct, bool adopted);
    // The entries a reading added, from `first` to `end`, with the length of each one's host
    // name, so that naming them need not measure them again (255: that long or longer,
    // measured again; no host name is longer).
    struct Fresh {
        uint32_t first = 0, end = 0;
        std::vector<uint8_t> sizes;
    };
    std::string_view freshHost(const Fresh& fresh, uint32_t e) const {
        const uint8_t size = fresh.sizes[e - fresh.first];
        return size == 255 ? std::string_view(hostAt(e)) : std::string_view(hostAt(e), size);
    }
    // The three steps of naming a reading: the entry of each of its names (`given`, a new one
    // for each name the table does not hold yet), the plain names of the new ones, then the
    // aliases of those left (namePlain's answer).
    Fresh enter(std::string_view packed, std::vector<uint32_t>& given, bool distinct, bool adopted);
    // namePlain of the fresh entries from `from` on, adding to `needAlias`.
    void namePlainFrom(const Fresh& fresh, uint32_t from, const std::vector<uint32_t>& given,
                       std::vector<uint32_t>& needAlias);
    std::vector<uint32_t> namePlain(const Fresh& fresh, const std::vector<uint32_t>& given) {
        std::vector<uint32_t> needAlias;
        needAlias.reserve(fresh.end - fresh.first);  // a large block: pages only as they are used
        namePlainFrom(fresh, fresh.first, given, needAlias);
        return needAlias;
    }
    // A name that needs an alias, with what the alias is built from (aliasParts) and its
    // place in byte order: its first sixteen bytes as two numbers that sort as the bytes do,
    // the rest compared only where those agree. Made as the names come; only the aliases
    // themselves wait for the last name.
    struct AliasBase {
        uint64_t first, second;
        uint32_t entry;
        uint8_t stemSize, extSize;
        char stem[8], ext[3];
    };
    AliasBase aliasBase(const Fresh& fresh, uint32_t entry) const;
    bool before(const AliasBase& a, const AliasBase& b) const;
    // The bases of `needAlias`, appended to `bases` as one sorted run.
    void addAliasBases(const Fresh& fresh, const std::vector<uint32_t>& needAlias,
                       std::vector<AliasBase>& bases) const;
    // What a reading named while it is read keeps between its arrivals: the bases of the
    // aliases to give, in sorted runs that start at `runs`.
    struct Streamed {
        Fresh fresh;
        std::vector<uint32_t> needAlias;
        std::vector<AliasBase> bases;
        std::vector<size_t> runs;
    };
    std::unique_ptr<Streamed> streamed_;
    void nameAliases(const std::vector<AliasBase>& sorted);
    uint32_t newEntry(std::string_view hostName, uint32_t hash);  // hash: of the host name
    void indexHosts() const;  // builds byHost_ when a first reading left it unbuilt
    void setDos(uint32_t entry, std::string_view dosName);
    // Every host name, each followed by a NUL: those of an adopted first reading in read_
    // (never changed), the rest in hosts_.
    std::shared_ptr<const char> read_;
    size_t readSize_ = 0;
    std::string hosts_;
    std::vector<Entry> entries_;
    // Look-ups of a table only listed never ask by host name: it builds byHost_ the first time
    // something does (hostsIndexed_ false until then), so a large directory costs less to list.
    mutable Index byHost_;
    mutable bool hostsIndexed_ = true;
    Index byDos_;
    // Next alias number to try per 6-character stem prefix and extension ("STEMXX.EXT"), so
    // that naming many similar names does not try every lower number again: open addressing
    // over a power-of-two array, a free slot with an empty key.
    struct AliasCounter {
        char key[11];
        uint8_t keySize;
        uint32_t next;
    };
    uint32_t& nextAliasOf(std::string_view key);
    std::vector<AliasCounter> aliasCounters_;
    size_t aliasCounterCount_ = 0;
    uint64_t version_ = 0;
};

}  // namespace qm::dosnames
