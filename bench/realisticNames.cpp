/*
 * Draws file names from fixed tables with one seeded generator, then creates a file for each.
 * Every choice takes the next number of the same sequence, so a changed table size or an added or
 * reordered draw alters the names that follow. The directory maker takes the finished list, whose
 * names hold no slash and so each name a file directly in the directory.
 */
#include "realisticNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unordered_set>

namespace qm::bench {

namespace {
const char* const words[] = {
    "Report",    "report",  "Invoice",    "notes",      "Meeting",  "Budget", "budget",  "Summary",
    "draft",     "final",   "Final",      "Photo",      "IMG",      "Scan",   "Project", "project",
    "Backup",    "Letter",  "Urlaub",     "Übersicht",  "résumé",   "Café",   "niño",    "Präsentation",
    "Quarterly", "Copy of", "New folder", "Screenshot", "Document", "data",   "export",  "Kundenliste",
    "año",       "straße",  "Ελλάδα",     "東京",
};
const char* const shortExts[] = {"txt", "TXT", "c",   "h",   "doc", "log", "csv", "dat", "bak", "ini",
                                 "md",  "BAT", "cfg", "prn", "pdf", "jpg", "",    "htm", "xls", "zip"};
const char* const longExts[] = {"docx",   "xlsx", "jpeg", "html", "json",     "pptx",
                                "tar.gz", "txt",  "pdf",  "md",   "markdown", "webp"};
// The space stands twice, so it is drawn two times in seven; the empty entry joins two parts
// directly.
const char* const separators[] = {" ", " ", "_", "-", "", " - ", "."};
constexpr char shortChars[] = "abcdefghijklmnopqrstuvwxyz0123456789_-";
}  // namespace

std::vector<std::string> realisticNames(size_t count) {
    std::mt19937 rng(20261225);
    // The standard fixes what mt19937 yields but not what its distributions make of it, so the
    // plain remainder keeps the names equal across standard libraries.
    auto pick = [&](auto& array) { return array[rng() % std::size(array)]; };
    std::unordered_set<std::string> seen;
    std::vector<std::string> names;
    names.reserve(count);
    std::string name;
    while (names.size() < count) {
        name.clear();
        if (rng() % 4 == 0) {
            // A long name: two to four words, often a number or a date, a longer extension.
            unsigned parts = 2 + rng() % 3;
            for (unsigned i = 0; i < parts; ++i) {
                if (i) name += pick(separators);
                if (rng() % 3 == 0) name += std::to_string(rng() % (i == 0 ? 3000 : 100000));
                else name += pick(words);
            }
            if (rng() % 4 == 0) name += " (" + std::to_string(1 + rng() % 9) + ")";
            name.append(".").append(pick(longExts));
        } else {
            // A short name: one to eight letters and digits, in either case, an extension of three.
            unsigned length = 1 + rng() % 8;
            // Drawn once per name, so the letters of the base share one case; the extension is
            // drawn separately and may differ, as in AB3.txt.
            bool capitals = rng() % 3 == 0;
            for (unsigned i = 0; i < length; ++i) {
                // The size of the array counts the closing NUL; less one, it can't be drawn into a
                // name.
                char c = shortChars[rng() % (sizeof shortChars - 1)];
                name += capitals && c >= 'a' && c <= 'z' ? char(c - 32) : c;
            }
            const char* ext = pick(shortExts);
            if (*ext) name.append(".").append(ext);
        }
        // A repeated name is dropped and the loop draws again, so the result has exactly `count`
        // names, in the order drawn.
        if (seen.insert(name).second) names.push_back(name);
    }
    return names;
}

void makeRealisticDirectory(const std::filesystem::path& dir, size_t count) {
    std::filesystem::create_directories(dir);
    for (const std::string& name : realisticNames(count)) {
        std::string path = (dir / name).string();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Ends the whole process, so no caller goes on to measure a directory short of files.
        if (fd < 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        (void)!::write(fd, "x\r\n", 3);
        ::close(fd);
    }
}

}  // namespace qm::bench
