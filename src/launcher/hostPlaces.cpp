/*
 * Answers the launcher's questions about the host's directories, environment and printer devices,
 * and creates the directory that printouts are kept in. No state is kept: each call reads the
 * environment or the disk afresh. driveHolding compares paths as plain text, so symbolic links
 * must be resolved beforehand. When a directory cannot be made, the reason travels in errno from
 * makeDirectories to printoutDirectory, which turns it into a message.
 */
#include "launcher/hostPlaces.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
namespace qm {

namespace {

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// The names of a directory whose upper-case form is `folded`.
int countFolded(const std::string& dir, std::string_view folded) {
    DIR* d = ::opendir(dir.c_str());
    // A directory that cannot be opened counts as holding no match, so hasFileFolded answers false
    // for it.
    if (!d) return 0;
    int n = 0;
    while (struct dirent* e = ::readdir(d))
        if (upper(e->d_name) == folded) ++n;
    ::closedir(d);
    return n;
}

std::string homeDir() {
    const char* h = std::getenv("HOME");
    if (h && h[0] == '/') return h;
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string xdgDir(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return v;
    std::string home = homeDir();
    // With HOME=/home/me/ the slash goes, giving /home/me/.config; a home of / adds nothing,
    // giving /.config rather than //.config.
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    return (home == "/" ? "" : home) + fallback;
}

bool isWritableCharDevice(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode) && ::access(path, W_OK) == 0;
}

}  // namespace

const DriveMapping* driveHolding(const std::vector<DriveMapping>& drives, const std::string& hostDir) {
    const DriveMapping* best = nullptr;
    for (const DriveMapping& d : drives) {
        std::string root = d.hostDir;
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        // The slash test keeps whole components: root /home/me holds /home/me/docs but not
        // /home/me2.
        bool holds = root == "/" || hostDir == root ||
                     (hostDir.size() > root.size() && hostDir.compare(0, root.size(), root) == 0 &&
                      hostDir[root.size()] == '/');
        if (holds && (!best || root.size() > best->hostDir.size())) best = &d;
    }
    return best;
}

std::string configHome() { return xdgDir("XDG_CONFIG_HOME", "/.config"); }
std::string dataHome() { return xdgDir("XDG_DATA_HOME", "/.local/share"); }

bool makeDirectories(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    // Parents come first: for /a/b/c it recurses on /a/b, then /a, stopping at the first that
    // exists.
    size_t slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(dir.substr(0, slash))) return false;
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    // The stat below may overwrite errno, and callers report the mkdir failure.
    const int why = errno;
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;  // made by another meanwhile
    errno = why;
    return false;
}

std::optional<std::string> printoutDirectory(std::string& error) {
    std::string dir = dataHome() + "/quillmate";
    if (makeDirectories(dir)) return dir;
    error = "the printouts' directory " + dir + " cannot be made: " + std::strerror(errno);
    return std::nullopt;
}

std::string defaultPrinter() {
    for (const char* device : {"/dev/usb/lp0", "/dev/lp0"})
        if (isWritableCharDevice(device)) return device;
    return "pdf:";
}

bool hasFileFolded(const std::string& hostDir, std::string_view upperName) {
    return countFolded(hostDir, upperName) > 0;
}

}  // namespace qm
