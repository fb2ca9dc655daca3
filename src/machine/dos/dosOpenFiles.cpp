// The DOS handle table and the written bytes it gathers for the host (dosOpenFiles.h).
#include "machine/dos/dosOpenFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "hostfiles/hostFiles.h"

namespace qm {

namespace {
constexpr size_t pageBytes = 4096;  // the host's page: writes go to it in whole ones
// Written bytes are held up to this much before they go to the host in one write: the host
// pays a fixed cost per write (the file's times, its journal) that a copy in pieces of the
// file buffer would pay thousands of times.
constexpr size_t heldBytes = 256 * pageBytes;

// Writes all `n` bytes unless the host refuses; the count written (errno tells why not all).
size_t writeAll(int fd, const uint8_t* p, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    return done;
}
}  // namespace

OpenFiles::~OpenFiles() {
    flushTails();  // a file opened for writing keeps all that was written to it
    // A file created and never closed replaces nothing: its own file goes with it.
    for (auto& f : handles_)
        if (f && f->fd >= 0 && !f->whole) ::close(f->fd);
}

OpenFiles::OpenFile* OpenFiles::handle(uint16_t h) {
    flushTails();
    if (h >= handleCount || !handles_[h]) return nullptr;
    return &*handles_[h];
}

DosResult OpenFiles::add(const OpenFile& file) {
    for (int h = firstHandle; h < handleCount; ++h) {
        if (!handles_[size_t(h)]) {
            handles_[size_t(h)] = file;
            struct stat st;
            if (file.fd >= 0 && ::fstat(file.fd, &st) == 0) {
                handles_[size_t(h)]->device = st.st_dev;
                handles_[size_t(h)]->inode = st.st_ino;
            }
            return {false, uint16_t(h)};
        }
    }
    if (file.fd >= 0) ::close(file.fd);
    return dosFailure(dosErrTooManyOpenFiles);
}

bool OpenFiles::full() const {
    return std::none_of(handles_.begin() + firstHandle, handles_.end(), [](auto& f) { return !f; });
}

OpenFiles::OpenFile OpenFiles::take(uint16_t h) {
    OpenFile file = std::move(*handles_[h]);
    handles_[h].reset();
    return file;
}

void OpenFiles::flushTail(OpenFile& f) {
    if (f.tail.empty()) return;
    if (writeAll(f.fd, f.tail.data(), f.tail.size()) < f.tail.size()) {
        f.tailLost = true;
        f.writeFailed = true;
    }
    f.tail.clear();
}

void OpenFiles::flushTailsOf(const OpenFile& file) {
    for (auto& f : handles_)
        if (f && !f->tail.empty() && (&*f == &file || (f->device == file.device && f->inode == file.inode)))
            flushTail(*f);
}

void OpenFiles::flushTails() {
    if (!mayHold_) return;
    for (auto& f : handles_)
        if (f && !f->tail.empty()) flushTail(*f);
    mayHold_ = false;
}

void OpenFiles::settle(OpenFile& f) {
    flushTail(f);
    if (f.fd < 0) return;
    if (f.inPlace) {
        // Written over the old file in place: what lies past the new content goes. A file whose
        // room was refused was not written, and stays whole.
        if (!f.writeFailed && ::ftruncate(f.fd, off_t(f.end)) != 0) f.tailLost = true;
        f.inPlace = false;
    } else if (f.reserved) {
        // Room taken for more than was written goes back.
        struct stat st;
        if (::fstat(f.fd, &st) == 0 && uint64_t(st.st_size) < f.reserved) (void)!::ftruncate(f.fd, st.st_size);
    }
    f.reserved = 0;
}

void OpenFiles::flushTailsBut(uint16_t h) {
    for (int i = 0; i < handleCount; ++i)
        if (i != h && handles_[size_t(i)] && !handles_[size_t(i)]->tail.empty()) flushTail(*handles_[size_t(i)]);
}

DosResult OpenFiles::write(OpenFile& f, const uint8_t* in, uint16_t count) {
    mayHold_ = true;
    const off_t at = ::lseek(f.fd, 0, SEEK_CUR);  // where the held bytes, if any, go
    if (at < 0) return dosFailure(dosErrInvalidHandle);
    const uint64_t position = uint64_t(at) + f.tail.size();
    const bool limited = f.drive && f.drive->capacity;
    // Bytes are held back only where their room is taken (reserve), so that every byte
    // reported written is on the host or cannot fail to get there for want of room; and only
    // a write of a page or more, from a page boundary on.
    if (count >= pageBytes && !limited && f.tail.size() < heldBytes && position + count <= f.reserved &&
        (!f.tail.empty() || at % off_t(pageBytes) == 0))
        return noteEnd(f, position, writeByPages(f, in, count));
    flushTail(f);
    if (count == 0) {  // DOS: a write of nothing sets the file's end at the position
        if (::ftruncate(f.fd, at) != 0) return dosFailure(dosErrorOf(errno));
        f.inPlace = false;  // the program set the end itself
        f.reserved = std::min<uint64_t>(f.reserved, uint64_t(at));
        return DosResult{};
    }
    size_t done = 0;
    if (limited) {
        uint16_t fits = fitting(f, count);
        if (fits < count) f.writeFailed = true;  // the disk is full
        count = fits;
    }
    while (done < count) {
        ssize_t n = ::write(f.fd, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            f.writeFailed = true;
            // A full disk is a short write, as DOS reports it; other errors fail the call.
            if (done || diskFull(errno)) break;
            return dosFailure(errno == EIO ? uint16_t(dosErrWriteFault) : dosErrorOf(errno));
        }
        done += size_t(n);
    }
    return noteEnd(f, uint64_t(at), DosResult{false, uint16_t(done)});
}

DosResult OpenFiles::noteEnd(OpenFile& f, uint64_t position, DosResult written) {
    if (written.ok()) f.end = std::max<uint64_t>(f.end, position + written.ax);
    return written;
}

uint16_t OpenFiles::fitting(const OpenFile& f, uint16_t count) {
    struct stat st;
    off_t at = ::lseek(f.fd, 0, SEEK_CUR);
    if (at < 0 || ::fstat(f.fd, &st) != 0) return count;
    const uint64_t capacity = f.drive->capacity, used = DosPaths::bytesUsed(*f.drive);
    const uint64_t now = inClusters(uint64_t(st.st_size));
    const uint64_t end = std::max<uint64_t>(uint64_t(st.st_size), uint64_t(at) + count);
    if (used - now + inClusters(end) <= capacity) return count;
    // What fits: up to the end of the last cluster the disk still has room for.
    const uint64_t room = used < capacity ? capacity - used : 0;
    const uint64_t limit = now + room;
    return limit > uint64_t(at) ? uint16_t(std::min<uint64_t>(count, limit - uint64_t(at))) : 0;
}

DosResult OpenFiles::writeByPages(OpenFile& f, const uint8_t* in, uint16_t count) {
    const size_t held = f.tail.size();  // bytes of earlier writes, already reported written
    if (held + count < heldBytes) {
        if (f.tail.capacity() < heldBytes) f.tail.reserve(heldBytes);
        f.tail.insert(f.tail.end(), in, in + count);
        return {false, count};
    }
    // The held bytes, then this write up to its last whole page of the file: one host write.
    const size_t whole = (held + count) / pageBytes * pageBytes - held;
    struct iovec parts[2] = {{f.tail.data(), held}, {const_cast<uint8_t*>(in), whole}};
    const size_t want = held + whole;
    size_t done = 0;
    while (done < want) {
        struct iovec rest[2];
        int n = 0;
        size_t skip = done;
        for (const struct iovec& part : parts) {
            if (skip >= part.iov_len) {
                skip -= part.iov_len;
                continue;
            }
            rest[n++] = {static_cast<uint8_t*>(part.iov_base) + skip, part.iov_len - skip};
            skip = 0;
        }
        ssize_t w = ::writev(f.fd, rest, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    f.tail.clear();
    if (done < want) {
        // The disk is full (or failing): earlier bytes may be lost too, so the file is given
        // up as a short write of this call.
        int error = errno;
        f.writeFailed = true;
        if (done < held) f.tailLost = true;
        if (done == 0 && !diskFull(error))
            return dosFailure(error == EIO ? uint16_t(dosErrWriteFault) : dosErrorOf(error));
        return {false, uint16_t(done > held ? done - held : 0)};
    }
    f.tail.assign(in + whole, in + count);
    return {false, count};
}

}  // namespace qm
