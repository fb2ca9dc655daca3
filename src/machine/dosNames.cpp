#include "machine/dosNames.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace qm::dosnames {

namespace {
char up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// The first eight bytes of a name as a number that sorts as the bytes do (shorter names
// padded with zeros), so that most comparisons in a sort need not reach the strings.
uint64_t bytePrefix(const std::string& s) {
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
    return key;
}

// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t sequenceLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Characters of a host name part as they go into an alias: blanks and dots dropped, other
// characters DOS does not allow (one per UTF-8 character) become '_'.
std::string aliasChars(std::string_view part, size_t limit) {
    std::string out;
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
    return out;
}
}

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
    for (char c : stem) if (!validChar(c)) return false;
    for (char c : ext) if (!validChar(c)) return false;
    return true;
}

std::string normalize(std::string_view name, bool wildcards) {
    if (name == "." || name == "..") return std::string(name);
    size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto allowed = [&](char c) { return validChar(c) || (wildcards && (c == '*' || c == '?')); };
    if (stem.empty()) return {};
    for (char c : stem) if (!allowed(c)) return {};
    for (char c : ext) if (!allowed(c)) return {};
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
    stem = aliasChars(stemPart, 8);
    ext = aliasChars(extPart, 3);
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
}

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

const std::string* NameTable::dosName(const std::string& hostName) const {
    auto it = dosByHost_.find(hostName);
    return it == dosByHost_.end() ? nullptr : &it->second;
}

const std::string* NameTable::hostName(const std::string& dosName) const {
    auto it = hostByDos_.find(dosName);
    return it == hostByDos_.end() ? nullptr : &it->second;
}

void NameTable::bind(const std::string& hostName, const std::string& dos) {
    ++version_;
    dosByHost_[hostName] = dos;
    hostByDos_[dos] = hostName;
}

void NameTable::add(const std::string& hostName, const std::string& dos) {
    // A host name that held this DOS name but is gone gives it up for good.
    auto held = hostByDos_.find(dos);
    if (held != hostByDos_.end() && held->second != hostName) dosByHost_.erase(held->second);
    auto old = dosByHost_.find(hostName);
    if (old != dosByHost_.end() && old->second != dos) hostByDos_.erase(old->second);
    bind(hostName, dos);
}

void NameTable::name(const std::vector<std::string>& hostNames, std::vector<const std::string*>* dosNames) {
    if (dosNames) dosNames->assign(hostNames.size(), nullptr);
    // Each host name not named yet gets its slot now, its DOS name below (the slots stay put
    // while the table grows). Room first, so a large directory is not rehashed again and again.
    auto roomFor = [](auto& map, size_t count) {
        if (float(map.bucket_count()) * map.max_load_factor() < float(count)) map.reserve(count);
    };
    roomFor(dosByHost_, hostNames.size());
    struct Fresh { const std::string* host; std::string* dosName; };
    std::vector<Fresh> fresh;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        auto [slot, isNew] = dosByHost_.try_emplace(hostNames[i]);
        if (isNew) fresh.push_back({&slot->first, &slot->second});
        if (dosNames) (*dosNames)[i] = &slot->second;
    }
    if (fresh.empty()) return;
    ++version_;
    roomFor(hostByDos_, hostByDos_.size() + fresh.size());

    // Plain names, in any order: a name that nobody holds is taken at once. Of fresh names that
    // fold to the same plain name the first in byte order keeps it, so that of "README.TXT"
    // and "readme.txt" the upper-case one does; the others get aliases.
    std::unordered_set<std::string> present;          // both built only when a plain name
    std::unordered_set<std::string_view> freshNames;  // is contested
    std::vector<Fresh> needAlias;
    for (const Fresh& f : fresh) {
        const std::string& h = *f.host;
        if (!isPlain83(h)) {
            needAlias.push_back(f);
            continue;
        }
        std::string dos = upper(h);
        auto [held, isFree] = hostByDos_.try_emplace(dos, h);
        if (!isFree) {
            if (present.empty()) {
                present.insert(hostNames.begin(), hostNames.end());
                for (const Fresh& g : fresh) freshNames.insert(*g.host);
            }
            const std::string holder = held->second;
            if (freshNames.count(holder)) {
                if (!(h < holder)) {
                    needAlias.push_back(f);
                    continue;
                }
                auto loser = dosByHost_.find(holder);  // named a moment ago: it gets an alias
                loser->second.clear();
                needAlias.push_back({&loser->first, &loser->second});
            } else if (present.count(holder) || upper(holder) != dos) {
                needAlias.push_back(f);
                continue;
            } else {
                // A host name that is gone gives its plain name up (a file re-created in another case).
                dosByHost_.erase(holder);  // not one of hostNames, so no slot of theirs
            }
            held->second = h;
        }
        *f.dosName = std::move(dos);
    }

    // Aliases in byte order of the host names, each the lowest free number of its stem.
    std::vector<std::pair<uint64_t, Fresh>> order;
    order.reserve(needAlias.size());
    for (const Fresh& f : needAlias) order.emplace_back(bytePrefix(*f.host), f);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : *a.second.host < *b.second.host;
    });
    for (const auto& [prefix, f] : order) {
        std::string stem, ext;
        aliasParts(*f.host, stem, ext);
        std::string key = stem.substr(0, 6).append(".").append(ext);
        uint32_t& n = nextAlias_[key];
        if (n == 0) n = 1;
        std::string dos;
        do dos = aliasName(stem, ext, n++);
        while (!hostByDos_.try_emplace(dos, *f.host).second);
        *f.dosName = std::move(dos);
    }
}

} // namespace qm::dosnames
