// DOS paths resolved on the host: drive letter, current directory, "." and "..", and every
// component looked up through its directory's name table, so a DOS name never reaches the
// host as a raw path and ".." at a root stays at the root.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "hostfiles/hostFiles.h"
#include "machine/dos/dosPaths.h"

namespace qm {

namespace {
constexpr size_t maxPathLength = 128;

bool separator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> components(std::string_view p) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || separator(p[i])) {
            if (i > start) parts.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool isDirectory(const std::string& hostPath) {
    struct stat st;
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

bool refusedLink(const std::string& hostPath) {
    struct stat st;
    if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    hostfiles::Landing landing;
    return !hostfiles::land(hostPath, landing) && errno == EACCES;
}

DosPaths::DosPaths(Machine& m) : m_(m) {
    for (const DriveMapping& d : m.config().drives) {
        char letter = char(std::toupper(static_cast<unsigned char>(d.letter)));
        if (letter < 'A' || letter > 'Z' || driveAt(letter - 'A')) continue;
        std::string root = d.hostDir.empty() ? "/" : d.hostDir;
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        drives_.push_back({letter, root, {}, d.capacity});
    }
    std::sort(drives_.begin(), drives_.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    char start = char(std::toupper(static_cast<unsigned char>(m.config().startDrive)));
    if (driveAt(start - 'A')) current_ = start - 'A';
    else if (!drives_.empty()) current_ = drives_.front().letter - 'A';
}

DosPaths::Drive* DosPaths::driveAt(int index) {
    for (Drive& d : drives_)
        if (d.letter - 'A' == index) return &d;
    return nullptr;
}

uint64_t DosPaths::bytesUsed(const Drive& drive) {
    namespace fs = std::filesystem;
    uint64_t used = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(drive.root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            uint64_t size = it->file_size(sizeError);
            if (!sizeError) used += inClusters(size);
        }
    }
    return used;
}

std::string DosPaths::join(const std::string& dir, const std::string& name) {
    return dir.size() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string DosPaths::Place::hostPath() const {
    if (isDirectoryItself) return hostDir;
    return hostName.empty() ? std::string() : join(hostDir, hostName);
}

std::vector<std::string> DosPaths::Place::dirNames() const {
    std::vector<std::string> names;
    for (const Step& s : dirs) names.push_back(s.dosName);
    return names;
}

std::string DosPaths::dosPathOf(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += '\\';
        out += n;
    }
    return out;
}

namespace {
constexpr long long settledFineNs = 100'000'000, settledCoarseNs = 3'000'000'000;

long long nsOf(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }
bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
}  // namespace

DirStamp DirStamp::of(const struct stat& st, const timespec& now) {
    DirStamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    bool fine = st.st_mtim.tv_nsec != 0 && st.st_ctim.tv_nsec != 0;
    long long changed = std::max(nsOf(st.st_mtim), nsOf(st.st_ctim));  // the change time cannot be set back
    s.settled = nsOf(now) - changed > (fine ? settledFineNs : settledCoarseNs);
    return s;
}

bool DirStamp::same(const struct stat& st) const {
    return dev == st.st_dev && ino == st.st_ino && sameTime(mtime, st.st_mtim) && sameTime(ctime, st.st_ctim);
}

namespace {
// Whether a directory entry is one DOS lists: not "." or "..", no pipe, socket or device.
bool listed(const dirent* e) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) return false;
    unsigned char t = e->d_type;
    return !(t == DT_FIFO || t == DT_SOCK || t == DT_CHR || t == DT_BLK);
}
}  // namespace

DIR* DosPaths::openDirectory(const std::string& hostDir, int dirFd, DirStamp& stamp, size_t& bound,
                             uint16_t& error) {
    DIR* d = nullptr;
    if (dirFd >= 0) {
        // A descriptor of its own, so reading leaves the caller's open; read from the start.
        int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        d = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!d && fd >= 0) ::close(fd);
    } else {
        d = ::opendir(hostDir.c_str());
    }
    if (!d) {
        error = dosErrorOf(errno, dosErrPathNotFound);
        return nullptr;
    }
    // The clock before the directory's status, and that before reading: a change after this
    // moment stamps the directory later than the time seen now.
    timespec now = m_.clock().realTime();
    struct stat st;
    if (::fstat(::dirfd(d), &st) != 0) {
        error = dosErrorOf(errno, dosErrPathNotFound);
        ::closedir(d);
        return nullptr;
    }
    stamp = DirStamp::of(st, now);
    // The directory's size bounds its names' bytes.
    bound = std::min<size_t>(size_t(std::max<off_t>(st.st_size, 0)), size_t(1) << 26);
    return d;
}

void DosPaths::noteRead(const std::string& hostDir, const DirStamp& stamp) {
    if (stamp.settled) readWhole_[hostDir] = stamp;
    else readWhole_.erase(hostDir);
}

uint16_t DosPaths::readDirectory(const std::string& hostDir, int dirFd, DirRead& read) {
    size_t bound = 0;
    uint16_t error = 0;
    DIR* d = openDirectory(hostDir, dirFd, read.stamp, bound, error);
    if (!d) return error;
    read.types.clear();
    read.packed.clear();
    // Room for every name at once: a block this large gets pages of its own, so what is never
    // written costs no memory.
    read.packed.reserve(bound);
    read.types.reserve(bound / 16);
    while (dirent* e = ::readdir(d)) {
        if (!listed(e)) continue;
        read.packed.append(e->d_name).push_back('\0');
        read.types.push_back(e->d_type);
    }
    ::closedir(d);
    noteRead(hostDir, read.stamp);
    return 0;
}

uint16_t
DosPaths::readDirectoryNaming(const std::string& hostDir, int dirFd, NamedRead& read,
                              const std::function<void(const std::shared_ptr<const char>&, size_t)>& arrived) {
    size_t bound = 0;
    uint16_t error = 0;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(openDirectory(hostDir, dirFd, read.stamp, bound, error), ::closedir);
    if (!dir) return error;
    DIR* d = dir.get();
    // One block for every name (new char[]: its pages are taken only as they are written); the
    // names that would not fit wait in `overflow` for the end.
    const size_t capacity = std::max<size_t>(bound, 256);
    std::shared_ptr<char[]> block(new char[capacity]);
    read.expected = bound / 16;
    read.types.clear();
    read.types.reserve(read.expected);
    std::string overflow;
    size_t size = 0;  // written by the reader alone until it is joined
    // What the reader shares, under `mutex`: how many bytes of whole names the block holds.
    std::mutex mutex;
    std::condition_variable more;
    size_t published = 0;
    bool finished = false;
    auto readAll = [&] {
        constexpr unsigned batch = 1024;  // names between two tellings
        unsigned inBatch = 0;
        while (dirent* e = ::readdir(d)) {
            if (!listed(e)) continue;
            const size_t length = std::strlen(e->d_name) + 1;
            if (overflow.empty() && size + length <= capacity) {
                std::memcpy(block.get() + size, e->d_name, length);
                size += length;
            } else {
                overflow.append(e->d_name, length);
            }
            read.types.push_back(e->d_type);
            if (++inBatch == batch && overflow.empty()) {
                inBatch = 0;
                std::lock_guard<std::mutex> lock(mutex);
                published = size;
                more.notify_one();
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        more.notify_one();
    };
    std::shared_ptr<const char> names(block, block.get());
    std::thread reader;
    struct Joined {
        std::thread& t;
        ~Joined() {
            if (t.joinable()) t.join();
        }  // also when naming throws
    } joined{reader};
    try {
        reader = std::thread(readAll);
    } catch (const std::system_error&) {
        readAll();  // no thread to be had: read first, name after
    }
    // The names as they come, while the reader goes on.
    for (size_t named = 0;;) {
        size_t upTo;
        bool done;
        {
            std::unique_lock<std::mutex> lock(mutex);
            more.wait(lock, [&] { return published > named || finished; });
            upTo = published;
            done = finished;
        }
        if (upTo > named) arrived(names, upTo);
        named = upTo;
        if (done) break;
    }
    if (reader.joinable()) reader.join();  // it has finished: nothing of its is left to wait for
    dir.reset();
    if (!overflow.empty()) {
        std::shared_ptr<char[]> whole(new char[size + overflow.size()]);
        std::memcpy(whole.get(), block.get(), size);
        std::memcpy(whole.get() + size, overflow.data(), overflow.size());
        size += overflow.size();
        names = std::shared_ptr<const char>(whole, whole.get());
    }
    read.names = names;
    read.size = size;
    arrived(names, size);
    noteRead(hostDir, read.stamp);
    return 0;
}

uint16_t DosPaths::list(const std::string& hostDir, DirRead* read, int dirFd) {
    DirRead own;
    DirRead& r = read ? *read : own;
    if (uint16_t e = readDirectory(hostDir, dirFd, r)) return e;
    table(hostDir).name(r.packed, read ? &r.entries : nullptr);
    return 0;
}

std::optional<std::string> DosPaths::lookup(const std::string& hostDir, const std::string& dosName) {
    dosnames::NameTable& t = table(hostDir);
    struct stat st;
    if (auto h = t.hostName(dosName)) {
        if (std::string host(*h); ::lstat(join(hostDir, host).c_str(), &st) == 0) return host;
    } else if (auto whole = readWhole_.find(hostDir); whole != readWhole_.end()) {
        // Unknown to a table that holds the directory as it still is: there is no such name.
        if (::stat(hostDir.c_str(), &st) == 0 && whole->second.same(st)) return std::nullopt;
    }
    // Unknown, or its host entry went away (perhaps re-created in another case): read again.
    if (list(hostDir) != 0) return std::nullopt;
    if (auto h = t.hostName(dosName))
        if (std::string host(*h); ::lstat(join(hostDir, host).c_str(), &st) == 0) return host;
    return std::nullopt;
}

uint16_t DosPaths::resolve(const char* path, Place& place, bool wildcards) {
    place = Place{};
    if (!path) return dosErrPathNotFound;
    size_t length = ::strnlen(path, maxPathLength);
    if (length >= maxPathLength) return dosErrPathNotFound;
    std::string_view p(path, length);

    Drive* drive = currentDrive();
    if (p.size() >= 2 && p[1] == ':') {
        char letter = char(std::toupper(static_cast<unsigned char>(p[0])));
        drive = letter >= 'A' && letter <= 'Z' ? driveAt(letter - 'A') : nullptr;
        p.remove_prefix(2);
    }
    if (!drive) return dosErrInvalidDrive;
    if (p.empty()) return dosErrPathNotFound;  // "" and a bare "C:" name nothing
    place.drive = drive;
    place.hostDir = drive->root;

    uint16_t downError = dosErrPathNotFound;
    auto down = [&](const std::string& dosName) -> bool {
        std::optional<std::string> host = lookup(place.hostDir, dosName);
        if (!host) return false;
        std::string next = join(place.hostDir, *host);
        // One look at the entry itself: a directory goes on at once, a link only when the
        // host-files rule follows it and it leads to a directory.
        struct stat st;
        if (::lstat(next.c_str(), &st) != 0) return false;
        if (S_ISLNK(st.st_mode)) {
            if (refusedLink(next)) {
                downError = dosErrAccessDenied;
                return false;
            }
            if (!isDirectory(next)) return false;
        } else if (!S_ISDIR(st.st_mode)) {
            return false;
        }
        place.dirs.push_back({dosName, next});
        place.hostDir = next;
        return true;
    };
    auto up = [&] {
        if (!place.dirs.empty()) place.dirs.pop_back();
        place.hostDir = place.dirs.empty() ? drive->root : place.dirs.back().hostDir;
    };

    bool absolute = !p.empty() && separator(p[0]);
    if (!absolute)
        for (const std::string& name : drive->current)
            if (!down(name)) return downError;

    std::vector<std::string_view> parts = components(p);
    bool trailingSeparator = !p.empty() && separator(p.back()) && !parts.empty();
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size() && !trailingSeparator;
        if (parts[i] == ".") {
            if (last) place.isDirectoryItself = true;
            continue;
        }
        if (parts[i] == "..") {
            up();
            if (last) place.isDirectoryItself = true;
            continue;
        }
        std::string dosName = dosnames::normalize(parts[i], wildcards && last);
        if (dosName.empty()) return last ? dosErrFileNotFound : dosErrPathNotFound;
        if (!last) {
            if (!down(dosName)) return downError;
            continue;
        }
        place.dosName = dosName;
        size_t dot = parts[i].find('.');
        place.asGiven = std::string(parts[i].substr(0, std::min<size_t>(dot, 8)));
        if (dot != std::string_view::npos && dot + 1 < parts[i].size())
            place.asGiven.append(".").append(parts[i].substr(dot + 1, 3));
        if (dosName.find_first_of("*?") == std::string::npos)
            if (std::optional<std::string> host = lookup(place.hostDir, dosName)) place.hostName = *host;
    }
    if (parts.empty() || trailingSeparator) place.isDirectoryItself = true;
    if (place.isDirectoryItself && !isDirectory(place.hostDir)) return dosErrPathNotFound;
    return 0;
}

bool DosPaths::autoexecIsVirtual(const Place& place) const {
    return m_.config().virtualAutoexec && place.drive && place.drive->letter == m_.config().virtualAutoexecDrive &&
           place.dirs.empty() && !place.isDirectoryItself && place.dosName == "AUTOEXEC.BAT" &&
           place.hostName.empty();
}

}  // namespace qm
