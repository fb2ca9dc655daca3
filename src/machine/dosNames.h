#pragma once
// DOS 8.3 names over host names: which host names pass as they are, the `BASE~N.EXT` aliases
// of the others, and the per-directory tables that keep every name stable for the whole run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// One host directory's names.
class NameTable {
public:
    // The DOS name of a host name seen before, or nullptr.
    const std::string* dosName(const std::string& hostName) const;
    // The host name behind a DOS name (normalized), or nullptr.
    const std::string* hostName(const std::string& dosName) const;
    // Names every host name not named yet. Plain 8.3 names keep their upper-case form unless
    // another host name holds it; the rest get the lowest free alias of their stem. With
    // `dosNames`, the DOS name of each host name goes to the same index there.
    void name(const std::vector<std::string>& hostNames, std::vector<const std::string*>* dosNames = nullptr);
    // A file the program just created under `dosName` (free in this table).
    void add(const std::string& hostName, const std::string& dosName);
    // Grows whenever a name is bound or given up, so a copy of the names can tell it is stale.
    uint64_t version() const { return version_; }

private:
    void bind(const std::string& hostName, const std::string& dosName);
    std::unordered_map<std::string, std::string> dosByHost_;
    std::unordered_map<std::string, std::string> hostByDos_;
    // Next alias number to try per 6-character stem prefix and extension, so that naming many
    // similar names does not try every lower number again.
    std::unordered_map<std::string, uint32_t> nextAlias_;
    uint64_t version_ = 0;
};

} // namespace qm::dosnames
