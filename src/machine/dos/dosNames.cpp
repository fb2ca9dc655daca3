#include "machine/dos/dosNames.h"

#include <algorithm>
#include <cstring>

namespace qm::dosnames {

namespace {
char up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// Eight bytes of a NUL-terminated name as a number that sorts as the bytes do (shorter names
// padded with zeros), so that most comparisons in a sort need not reach the strings.
uint64_t bytePrefix(const char* s) {
    uint64_t key = 0;
    size_t i = 0;
    for (; i < 8 && s[i]; ++i) key = key << 8 | static_cast<unsigned char>(s[i]);
    return i == 0 ? 0 : key << (8 * (8 - i));
}

// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t sequenceLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Characters of a host name part as they go into an alias, into `out`: blanks and dots
// dropped, other characters DOS does not allow (one per UTF-8 character) become '_'.
void aliasChars(std::string_view part, size_t limit, std::string& out) {
    out.clear();
    for (size_t i = 0; i < part.size() && out.size() < limit;) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (c >= 0x80) {
            out += '_';
            i += std::min(sequenceLength(c), part.size() - i);
            continue;
        }
        ++i;
        if (c == ' ' || c == '.') continue;
        out += validChar(char(c)) ? up(char(c)) : '_';
    }
}
}  // namespace

bool validChar(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = up(c);
    return out;
}

bool isPlain83(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME." is no host 8.3 name
    for (char c : stem)
        if (!validChar(c)) return false;
    for (char c : ext)
        if (!validChar(c)) return false;
    return true;
}

std::string normalize(std::string_view name, bool wildcards) {
    if (name == "." || name == "..") return std::string(name);
    size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto allowed = [&](char c) { return validChar(c) || (wildcards && (c == '*' || c == '?')); };
    if (stem.empty()) return {};
    for (char c : stem)
        if (!allowed(c)) return {};
    for (char c : ext)
        if (!allowed(c)) return {};
    std::string out = upper(stem.substr(0, 8));
    if (!ext.empty()) out.append(".").append(upper(ext.substr(0, 3)));
    return out;
}

void aliasParts(std::string_view hostName, std::string& stem, std::string& ext) {
    std::string_view name = hostName;
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    size_t dot = name.rfind('.');
    std::string_view stemPart = dot == std::string_view::npos ? name : name.substr(0, dot);
    std::string_view extPart = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    aliasChars(stemPart, 8, stem);
    aliasChars(extPart, 3, ext);
    if (stem.empty()) stem.push_back('_');
}

std::string aliasName(const std::string& stem, const std::string& ext, uint32_t n) {
    std::string tail = std::string("~").append(std::to_string(n));
    std::string name = stem.substr(0, tail.size() >= 8 ? 1 : 8 - tail.size()).append(tail);
    if (!ext.empty()) name.append(".").append(ext);
    return name;
}

namespace {
// The 11-character "NNNNNNNNEEE" form of a mask or name, written into `out`.
void expandInto(std::string_view mask, char* out) {
    std::memset(out, ' ', 11);
    if (mask == "." || mask == "..") {
        for (size_t i = 0; i < mask.size(); ++i) out[i] = '.';
        return;
    }
    size_t dot = mask.find('.');
    std::string_view stem = mask.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : mask.substr(dot + 1);
    auto fill = [&](std::string_view part, size_t at, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                for (size_t j = i; j < width; ++j) out[at + j] = '?';
                return;
            }
            out[at + i] = up(part[i]);
        }
    };
    fill(stem, 0, 8);
    fill(ext, 8, 3);
}
}  // namespace

std::string expandPattern(std::string_view mask) {
    std::string out(11, ' ');
    expandInto(mask, out.data());
    return out;
}

bool matches(const std::string& pattern, std::string_view dosName) {
    char name[11];
    expandInto(dosName, name);  // a DOS name holds no wildcards
    for (size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

bool matchesEverything(const std::string& pattern) {
    return pattern.size() == 11 && pattern.find_first_not_of('?') == std::string::npos;
}

// ---- NameTable -------------------------------------------------------------------------------

namespace {
using Index = NameTable::Index;

// A quick hash of a name, eight bytes at a time, mixed well enough for the low bits to index.
uint32_t hashOf(std::string_view key) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, key.data() + i, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    uint64_t rest = 0;
    std::memcpy(&rest, key.data() + i, key.size() - i);
    h = (h ^ rest) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return uint32_t(h ^ (h >> 32));
}
uint64_t slotOf(uint32_t entry, uint32_t hash) { return uint64_t(hash) << 32 | (entry + 1); }
uint32_t entryIn(uint64_t slot) { return uint32_t(slot) - 1; }
uint32_t hashIn(uint64_t slot) { return uint32_t(slot >> 32); }

// The entry under `key` (whose hash is `hash`), or noEntry; `keyOf` gives an entry's key. Only
// slots whose hash agrees are compared, so a search rarely reads an entry it does not want.
template <class KeyOf>
uint32_t findIn(const Index& index, std::string_view key, uint32_t hash, const KeyOf& keyOf) {
    if (index.count == 0) return NameTable::noEntry;
    const size_t mask = index.slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        uint64_t slot = index.slots[i];
        if (slot == 0) return NameTable::noEntry;
        if (hashIn(slot) == hash && keyOf(entryIn(slot)) == key) return entryIn(slot);
    }
}
template <class KeyOf>
uint32_t findIn(const Index& index, std::string_view key, const KeyOf& keyOf) {
    return findIn(index, key, hashOf(key), keyOf);
}

void place(std::vector<uint64_t>& slots, uint64_t slot) {
    const size_t mask = slots.size() - 1;
    size_t i = hashIn(slot) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = slot;
}

// Whether `count` keys fit at the highest load kept, four fifths: probes compare hashes
// before keys, so longer runs cost little, and the index stays small.
bool roomFor(const Index& index, size_t count) { return count * 5 <= index.slots.size() * 4; }

// Room for `count` keys; grown only when too small.
void reserveIn(Index& index, size_t count) {
    if (roomFor(index, count)) return;
    size_t size = 16;
    while (count * 5 > size * 4) size *= 2;
    std::vector<uint64_t> slots(size, 0);
    for (uint64_t slot : index.slots)
        if (slot != 0) place(slots, slot);
    index.slots = std::move(slots);
}

// Puts `entry` under its key (whose hash is `hash`), which no entry holds yet.
void insertIn(Index& index, uint32_t entry, uint32_t hash) {
    if (!roomFor(index, index.count + 1)) reserveIn(index, std::max<size_t>(8, index.slots.size()));
    place(index.slots, slotOf(entry, hash));
    ++index.count;
}
template <class KeyOf>
void insertIn(Index& index, uint32_t entry, const KeyOf& keyOf) {
    insertIn(index, entry, hashOf(keyOf(entry)));
}

// Takes the entry under `key` out, if any: the entries after it in its run move back to
// where a search for them would stop.
template <class KeyOf>
void eraseIn(Index& index, std::string_view key, const KeyOf& keyOf) {
    if (index.count == 0) return;
    const uint32_t hash = hashOf(key);
    const size_t mask = index.slots.size() - 1;
    size_t hole = hash & mask;
    for (;; hole = (hole + 1) & mask) {
        uint64_t slot = index.slots[hole];
        if (slot == 0) return;
        if (hashIn(slot) == hash && keyOf(entryIn(slot)) == key) break;
    }
    index.slots[hole] = 0;
    --index.count;
    for (size_t i = (hole + 1) & mask; index.slots[i] != 0; i = (i + 1) & mask) {
        size_t home = hashIn(index.slots[i]) & mask;
        // The entry may fill the hole when its home is not within (hole, i], cyclically.
        bool homeBetween = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (homeBetween) continue;
        index.slots[hole] = index.slots[i];
        index.slots[i] = 0;
        hole = i;
    }
}
}  // namespace

void NameTable::indexHosts() const {
    if (hostsIndexed_) return;
    // Every entry is live: the index is left unbuilt only by a first reading.
    reserveIn(byHost_, entries_.size());
    for (uint32_t e = 0; e < entries_.size(); ++e) insertIn(byHost_, e, hashOf(hostOf(e)));
    hostsIndexed_ = true;
}

std::optional<std::string_view> NameTable::dosName(std::string_view hostName) const {
    indexHosts();
    uint32_t e = findIn(byHost_, hostName, hostKey());
    if (e == noEntry || entries_[e].dos[0] == 0) return std::nullopt;
    return dosAt(e);
}

std::optional<std::string_view> NameTable::hostName(std::string_view dosName) const {
    uint32_t e = findIn(byDos_, dosName, dosKey());
    if (e == noEntry) return std::nullopt;
    return hostOf(e);
}

uint32_t NameTable::newEntry(std::string_view hostName, uint32_t hash) {
    Entry entry{};
    entry.hostAt = uint32_t(readSize_ + hosts_.size());
    hosts_.append(hostName).push_back('\0');
    entries_.push_back(entry);
    uint32_t e = uint32_t(entries_.size() - 1);
    if (hostsIndexed_) insertIn(byHost_, e, hash);
    return e;
}

void NameTable::setDos(uint32_t e, std::string_view dos) {
    // A DOS name is at most "NNNNNNNN.EEE"; the table's callers never give longer ones.
    char(&out)[12] = entries_[e].dos;
    std::memset(out, 0, sizeof out);
    std::memcpy(out, dos.data(), std::min(dos.size(), sizeof out));
}

void NameTable::add(std::string_view hostName, std::string_view dos) {
    indexHosts();
    ++version_;
    // A host name that held this DOS name but is gone gives it up for good.
    uint32_t held = findIn(byDos_, dos, dosKey());
    if (held != noEntry && hostOf(held) != hostName) {
        eraseIn(byDos_, dos, dosKey());
        eraseIn(byHost_, hostOf(held), hostKey());
        held = noEntry;
    }
    const uint32_t hash = hashOf(hostName);
    uint32_t e = findIn(byHost_, hostName, hash, hostKey());
    if (e == noEntry) e = newEntry(hostName, hash);
    if (e == held) return;  // bound so already
    if (entries_[e].dos[0] != 0) eraseIn(byDos_, dosAt(e), dosKey());
    setDos(e, dos);
    insertIn(byDos_, e, dosKey());
}

uint32_t& NameTable::nextAliasOf(std::string_view key) {
    if ((aliasCounterCount_ + 1) * 4 > aliasCounters_.size() * 3) {
        std::vector<AliasCounter> grown(std::max<size_t>(64, aliasCounters_.size() * 2), AliasCounter{});
        for (const AliasCounter& c : aliasCounters_) {
            if (c.keySize == 0) continue;
            size_t i = hashOf({c.key, c.keySize}) & (grown.size() - 1);
            while (grown[i].keySize != 0) i = (i + 1) & (grown.size() - 1);
            grown[i] = c;
        }
        aliasCounters_ = std::move(grown);
    }
    const size_t mask = aliasCounters_.size() - 1;
    for (size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
        AliasCounter& c = aliasCounters_[i];
        if (c.keySize == 0) {
            std::memcpy(c.key, key.data(), std::min(key.size(), sizeof c.key));
            c.keySize = uint8_t(std::min(key.size(), sizeof c.key));
            c.next = 0;
            ++aliasCounterCount_;
            return c.next;
        }
        if (std::string_view(c.key, c.keySize) == key) return c.next;
    }
}

void NameTable::name(const std::vector<std::string>& hostNames) {
    std::string packed;
    for (const std::string& h : hostNames) packed.append(h).push_back('\0');
    name(packed);
}

void NameTable::name(std::shared_ptr<const std::string> packed, std::vector<uint32_t>* entries) {
    if (!entries_.empty() || read_) return nameReading(*packed, entries, true, false);
    readSize_ = packed->size();
    read_ = std::shared_ptr<const char>(packed, packed->data());
    nameReading({read_.get(), readSize_}, entries, true, true);
}

void NameTable::nameReading(std::string_view packed, std::vector<uint32_t>* entries, bool distinct, bool adopted) {
    std::vector<uint32_t> own;
    std::vector<uint32_t>& given = entries ? *entries : own;  // the entry of each name
    Fresh fresh = enter(packed, given, distinct, adopted);
    if (fresh.end == fresh.first) return;
    ++version_;
    reserveIn(byDos_, byDos_.count + (fresh.end - fresh.first));
    std::vector<uint32_t> needAlias = namePlain(fresh, given);
    std::vector<AliasBase> bases;
    addAliasBases(fresh, needAlias, bases);
    nameAliases(bases);
}

NameTable::Fresh NameTable::enter(std::string_view packed, std::vector<uint32_t>& given, bool distinct,
                                  bool adopted) {
    // Calls `f(name, offset of the name)` for every host name in `packed`.
    auto forEach = [packed](auto&& f) {
        for (size_t at = 0; at < packed.size();) {
            size_t end = std::min(packed.find('\0', at), packed.size());
            f(packed.substr(at, end - at), at);
            at = end + 1;
        }
    };
    size_t count = 0;
    forEach([&](std::string_view, size_t) { ++count; });
    given.assign(count, noEntry);
    // Each host name not named yet gets its entry now, its DOS name later; the new entries are
    // those from `first` on. Room first, so a large directory is not rehashed again and again.
    // The first reading of distinct names needs no look-up by host name: the index of them
    // waits until something asks for one (most directories are only listed).
    const bool firstReading = distinct && entries_.empty() && hostsIndexed_;
    if (firstReading) {
        hostsIndexed_ = false;
        Index().slots.swap(byHost_.slots);
        byHost_.count = 0;
    } else {
        indexHosts();
        reserveIn(byHost_, count);
    }
    Fresh fresh;
    fresh.first = uint32_t(entries_.size());
    size_t i = 0;
    forEach([&](std::string_view hostName, size_t at) {
        const uint32_t hash = firstReading ? 0 : hashOf(hostName);
        uint32_t e = firstReading ? noEntry : findIn(byHost_, hostName, hash, hostKey());
        if (e == noEntry) {
            if (entries_.size() == fresh.first) {
                // The first new name of this reading: room for all of them at once.
                size_t bytes = packed.size() - at;
                if (!adopted && hosts_.capacity() < hosts_.size() + bytes) hosts_.reserve(hosts_.size() + bytes);
                if (entries_.capacity() < entries_.size() + count - i)
                    entries_.reserve(entries_.size() + count - i);
                fresh.sizes.reserve(count - i);
            }
            if (adopted) {
                // The names stay where they are, in the reading the table keeps.
                entries_.push_back(Entry{uint32_t(at), {}});
                e = uint32_t(entries_.size() - 1);
            } else {
                e = newEntry(hostName, hash);
            }
            fresh.sizes.push_back(uint8_t(std::min<size_t>(hostName.size(), 255)));
        }
        given[i] = e;
        ++i;
    });
    fresh.end = uint32_t(entries_.size());
    return fresh;
}

void NameTable::namePlainFrom(const Fresh& fresh, uint32_t from, const std::vector<uint32_t>& given,
                              std::vector<uint32_t>& needAlias) {
    // Plain names, in any order: a name that nobody holds is taken at once. Of fresh names that
    // fold to the same plain name the first in byte order keeps it, so that of "README.TXT"
    // and "readme.txt" the upper-case one does; the others get aliases.
    // By entry: one of the names given; built only when a plain name held before is contested.
    std::vector<bool> present;
    auto isPresent = [&](uint32_t e) {
        if (present.empty()) {
            present.assign(entries_.size(), false);
            for (uint32_t g : given) present[g] = true;
        }
        return bool(present[e]);
    };
    // The names go in blocks: each block's plain forms and their hashes first, with the index
    // slots they will look at fetched ahead, so that a large directory's look-ups do not wait
    // for memory one after the other.
    constexpr uint32_t block = 32;
    struct Plain {
        char dos[12];
        uint8_t size;  // 0: no plain name
        uint32_t hash;
    } plain[block];
    for (uint32_t f = from; f < fresh.end; ++f) {
        const uint32_t k = (f - from) % block;
        if (k == 0) {
            for (uint32_t j = 0; j < block && f + j < fresh.end; ++j) {
                const std::string_view h = freshHost(fresh, f + j);
                Plain& p = plain[j];
                p.size = 0;
                if (!isPlain83(h)) continue;
                for (size_t c = 0; c < h.size(); ++c) p.dos[c] = up(h[c]);
                p.size = uint8_t(h.size());
                p.hash = hashOf({p.dos, p.size});
                __builtin_prefetch(&byDos_.slots[p.hash & (byDos_.slots.size() - 1)]);
            }
        }
        if (plain[k].size == 0) {
            needAlias.push_back(f);
            continue;
        }
        const std::string_view h(hostAt(f), plain[k].size);  // a plain name is its DOS name's length
        const std::string_view dos(plain[k].dos, plain[k].size);
        const uint32_t dosHash = plain[k].hash;
        uint32_t holder = findIn(byDos_, dos, dosHash, dosKey());
        if (holder != noEntry) {
            if (holder >= fresh.first) {
                if (!(h < hostOf(holder))) {
                    needAlias.push_back(f);
                    continue;
                }
                // Named a moment ago: it gets an alias.
                eraseIn(byDos_, dos, dosKey());
                std::memset(entries_[holder].dos, 0, sizeof entries_[holder].dos);
                needAlias.push_back(holder);
            } else if (isPresent(holder) || upper(hostOf(holder)) != dos) {
                needAlias.push_back(f);
                continue;
            } else {
                // A host name that is gone gives its plain name up (a file re-created in another case).
                eraseIn(byDos_, dos, dosKey());
                eraseIn(byHost_, hostOf(holder), hostKey());  // not one of the names given
            }
        }
        setDos(f, dos);
        insertIn(byDos_, f, dosHash);
    }
}

void NameTable::startReading(std::shared_ptr<const char> block, size_t expected) {
    read_ = std::move(block);
    readSize_ = 0;
    // As a first reading of distinct names: no index by host name until one is asked for.
    hostsIndexed_ = false;
    Index().slots.swap(byHost_.slots);
    byHost_.count = 0;
    streamed_ = std::make_unique<Streamed>();
    // Large blocks: pages only as they are used.
    entries_.reserve(expected);
    streamed_->fresh.sizes.reserve(expected);
    streamed_->needAlias.reserve(expected / 4);
}

void NameTable::arrived(size_t end, std::vector<uint32_t>& given) {
    Fresh& fresh = streamed_->fresh;
    const uint32_t from = fresh.end;
    for (size_t at = readSize_; at < end;) {
        const size_t size = std::strlen(read_.get() + at);
        entries_.push_back(Entry{uint32_t(at), {}});
        fresh.sizes.push_back(uint8_t(std::min<size_t>(size, 255)));
        given.push_back(uint32_t(entries_.size() - 1));
        at += size + 1;
    }
    readSize_ = end;
    fresh.end = uint32_t(entries_.size());
    if (fresh.end == from) return;
    reserveIn(byDos_, byDos_.count + (fresh.end - from));
    Streamed& s = *streamed_;
    s.needAlias.clear();
    namePlainFrom(fresh, from, given, s.needAlias);
    if (s.needAlias.empty()) return;
    s.runs.push_back(s.bases.size());
    addAliasBases(fresh, s.needAlias, s.bases);
}

void NameTable::movedTo(std::shared_ptr<const char> block) { read_ = std::move(block); }

void NameTable::finishReading() {
    std::unique_ptr<Streamed> done = std::move(streamed_);
    if (done->fresh.end == done->fresh.first) return;
    ++version_;
    // The sorted runs merged, two by two.
    std::vector<AliasBase>& bases = done->bases;
    std::vector<size_t> runs = std::move(done->runs);
    auto less = [this](const AliasBase& a, const AliasBase& b) { return before(a, b); };
    while (runs.size() > 1) {
        std::vector<size_t> merged;
        for (size_t r = 0; r < runs.size(); r += 2) {
            merged.push_back(runs[r]);
            if (r + 1 == runs.size()) break;
            const size_t end = r + 2 < runs.size() ? runs[r + 2] : bases.size();
            std::inplace_merge(bases.begin() + long(runs[r]), bases.begin() + long(runs[r + 1]),
                               bases.begin() + long(end), less);
        }
        runs = std::move(merged);
    }
    nameAliases(bases);
}

NameTable::AliasBase NameTable::aliasBase(const Fresh& fresh, uint32_t entry) const {
    AliasBase b{};
    const char* host = hostAt(entry);
    b.first = bytePrefix(host);
    b.second = (b.first & 0xFF) != 0 ? bytePrefix(host + 8) : 0;  // the name goes on past its eighth byte
    b.entry = entry;
    std::string stem, ext;
    aliasParts(freshHost(fresh, entry), stem, ext);
    b.stemSize = uint8_t(stem.size());
    b.extSize = uint8_t(ext.size());
    std::memcpy(b.stem, stem.data(), stem.size());
    std::memcpy(b.ext, ext.data(), ext.size());
    return b;
}

bool NameTable::before(const AliasBase& a, const AliasBase& b) const {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    // Sixteen bytes alike: both go on past them, or both are the same name.
    return (a.second & 0xFF) != 0 && std::strcmp(hostAt(a.entry) + 16, hostAt(b.entry) + 16) < 0;
}

void NameTable::addAliasBases(const Fresh& fresh, const std::vector<uint32_t>& needAlias,
                              std::vector<AliasBase>& bases) const {
    const size_t start = bases.size();
    for (uint32_t e : needAlias) bases.push_back(aliasBase(fresh, e));
    std::sort(bases.begin() + long(start), bases.end(),
              [this](const AliasBase& a, const AliasBase& b) { return before(a, b); });
}

void NameTable::nameAliases(const std::vector<AliasBase>& sorted) {
    // Aliases in byte order of the host names, each the lowest free number of its stem.
    std::string stem, ext;
    for (const AliasBase& b : sorted) {
        const uint32_t f = b.entry;
        stem.assign(b.stem, b.stemSize);
        ext.assign(b.ext, b.extSize);
        std::string key = stem.substr(0, 6).append(".").append(ext);
        uint32_t& n = nextAliasOf(key);
        if (n == 0) n = 1;
        std::string dos;
        uint32_t dosHash;
        do {
            dos = aliasName(stem, ext, n++);
            dosHash = hashOf(dos);
        } while (findIn(byDos_, dos, dosHash, dosKey()) != noEntry);
        setDos(f, dos);
        insertIn(byDos_, f, dosHash);
    }
}

}  // namespace qm::dosnames
