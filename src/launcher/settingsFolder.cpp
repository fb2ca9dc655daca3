#include "launcher/settingsFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "hostfiles/hostFiles.h"
#include "launcher/hostPlaces.h"

namespace qm {

namespace {

// Each mapped letter must be an uppercase 'A' to 'Z', since it indexes the table directly. With C:
// and E: mapped the answer is F:; with C: and Z: the upward loop finds nothing and the downward
// one gives Y:.
std::optional<char> freeLetter(const std::vector<DriveMapping>& drives) {
    bool used[26] = {};
    int highest = -1;
    for (const DriveMapping& d : drives) {
        used[d.letter - 'A'] = true;
        highest = std::max(highest, d.letter - 'A');
    }
    for (int i = highest + 1; i < 26; ++i)
        if (!used[i]) return char('A' + i);
    for (int i = highest - 1; i >= 2; --i)  // A: and B: are the floppy drives' letters
        if (!used[i]) return char('A' + i);
    return std::nullopt;
}

// Why `dir` cannot be made, in the system's words.
std::string whyNotMade(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) return "it is not a folder";
    // mkdir is tried once more just for its errno; cleared first, so an older error is not
    // reported.
    errno = 0;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != 0) return std::strerror(errno);
    return "it cannot be made";
}

std::string scratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // A relative or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so pattern
    // holds the real name afterwards.
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/quillmate-settings-XXXXXX";
    if (!::mkdtemp(pattern.data())) return "";
    return pattern;
}

}  // namespace

SettingsFolder settingsFolderFor(const std::vector<DriveMapping>& drives, const std::string& folder,
                                 bool startHasAutoexec) {
    SettingsFolder s;
    bool wholeHostC = false;
    for (const DriveMapping& d : drives) wholeHostC |= d.letter == 'C' && d.hostDir == "/";
    if (!wholeHostC || startHasAutoexec) return s;

    std::optional<char> letter = freeLetter(drives);
    if (!letter) {
        s.notice = "no drive letter was free for the settings folder " + folder +
                   ": the settings were kept in the directory Quillmate started in";
        return s;
    }
    std::string hostDir;
    char resolved[PATH_MAX];
    // A folder that cannot be written may still hold a data file that can: the save says
    // afterwards whether the settings were kept.
    if (makeDirectories(folder) && ::realpath(folder.c_str(), resolved)) {
        hostDir = resolved;
        // A save that a killed run left half done leaves its temporary here.
        hostfiles::removeStaleTemporaries(hostDir);
    } else {
        const std::string why = whyNotMade(folder);
        s.scratch = scratchFolder();
        if (s.scratch.empty()) {
            s.notice = "the settings folder " + folder + " cannot be made (" + why +
                       "): the settings were kept in the directory Quillmate started in";
            return s;
        }
        hostDir = s.scratch;
        s.notice = "the settings folder " + folder + " cannot be made (" + why +
                   "): changed settings were not kept";
    }
    s.drive = DriveMapping{*letter, hostDir};
    s.autoexec = std::string("SET QUILDATA=") + *letter + ":\\\r\n";
    return s;
}

void removeScratch(const SettingsFolder& settings) {
    if (settings.scratch.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(settings.scratch, ignored);
}

}  // namespace qm
