// Printer targets: a printer device through the lp driver, a file that bytes are appended to,
// and "|command", a shell command that each burst of output is piped to. The virtual printer's
// targets (pdf:, cups:) are in pdfTargets.cpp.
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "hostfiles/hostFiles.h"
#include "machine/devices/printerTarget.h"

extern char** environ;

namespace qm {

namespace {

// Status of a port whose device cannot be opened: deselected with the error line active.
constexpr uint8_t offLine = lptStatus::notBusy | lptStatus::ack | 0x07;
constexpr int stallMilliseconds = 10000;  // a printer that takes nothing this long has failed
constexpr int retryStallMilliseconds = 200;  // once it has failed, retries look briefly
constexpr auto retryPause = std::chrono::seconds(1);

// After a failure, the port retries at every pause of the program; a target waits this long
// before it tries again, so a dead printer or command costs no time and spawns nothing.
class RetryHoldoff {
public:
    bool holding() const { return failed_ && std::chrono::steady_clock::now() < retryAt_; }
    bool failedBefore() const { return failed_; }
    void failed() { failed_ = true; retryAt_ = std::chrono::steady_clock::now() + retryPause; }
    void succeeded() { failed_ = false; }
private:
    bool failed_ = false;
    std::chrono::steady_clock::time_point retryAt_{};
};

// Writes what it can of data[skip..size); false on a hard error or a stall. `skip` grows by
// what went through, so a retry of the same bytes does not send them twice.
bool writeAll(int fd, const uint8_t* data, size_t size, size_t& skip, int stallMs) {
    while (skip < size) {
        ssize_t n = ::write(fd, data + skip, size - skip);
        if (n > 0) {
            skip += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            int ready = ::poll(&p, 1, stallMs);
            if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
            if (ready < 0 && errno == EINTR) continue;
        }
        return false;
    }
    return true;
}

// ---- a printer device: /dev/lp0, /dev/usb/lp0 ------------------------------------------------
class DeviceTarget final : public PrinterTarget {
public:
    explicit DeviceTarget(std::string path) : path_(std::move(path)) {}
    ~DeviceTarget() override { if (fd_ >= 0) ::close(fd_); }

    uint8_t status(uint64_t) override {
        if (!open()) return offLine;
        int lp = 0;
        // A device without the lp driver's status call (a terminal, /dev/null) is always ready.
        if (::ioctl(fd_, LPGETSTATUS, &lp) != 0) return lptStatus::ready;
        // Paper end, select and the error line come as the port shows them. Busy is left out:
        // the device takes bytes into its own buffer, and writes that stall are reported
        // as failures instead.
        uint8_t reg = uint8_t(lp & (LP_POUTPA | LP_PSELECD | LP_PERRORP));
        return uint8_t(reg | lptStatus::notBusy | lptStatus::ack | 0x07);
    }
    bool write(const uint8_t* data, size_t size) override {
        if (holdoff_.holding()) return false;
        if (skip_ > size) skip_ = 0;
        int stall = holdoff_.failedBefore() ? retryStallMilliseconds : stallMilliseconds;
        if (!open() || !writeAll(fd_, data, size, skip_, stall)) {
            holdoff_.failed();
            return false;
        }
        skip_ = 0;
        holdoff_.succeeded();
        return true;
    }
    void flush() override {}
    std::string describe() const override { return path_; }

private:
    bool open() {
        if (fd_ < 0) fd_ = hostfiles::openGuarded(path_, O_WRONLY | O_NONBLOCK | O_NOCTTY);
        return fd_ >= 0;
    }
    std::string path_;
    int fd_ = -1;
    size_t skip_ = 0;
    RetryHoldoff holdoff_;
};

// ---- a file -----------------------------------------------------------------------------------
// Opened for appending under the host-files rule, without waiting on a FIFO put in its place.
std::FILE* appendTo(const std::string& path) {
    int fd = hostfiles::openGuarded(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return nullptr;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "ab");
    if (!f) ::close(fd);
    return f;
}

class FileTarget final : public PrinterTarget {
public:
    explicit FileTarget(std::string path) : path_(std::move(path)) {}
    ~FileTarget() override { if (f_) std::fclose(f_); }
    uint8_t status(uint64_t) override { return lptStatus::ready; }
    bool write(const uint8_t* data, size_t size) override {
        if (!f_) f_ = appendTo(path_);
        return f_ && std::fwrite(data, 1, size, f_) == size && std::fflush(f_) == 0;
    }
    void flush() override { if (f_) std::fflush(f_); }
    std::string describe() const override { return path_; }

private:
    std::string path_;
    std::FILE* f_ = nullptr;
};

// ---- "|command" -------------------------------------------------------------------------------
// A burst of output (from the first byte until the program goes quiet) is one run of
// `sh -c command` reading it on its standard input. The screen is ours, so the command's
// output goes to /dev/null. A command that stops reading fails the write: SIGPIPE is held
// back on this thread for the write and the pending signal consumed, so it never kills us.
class CommandTarget final : public PrinterTarget {
public:
    explicit CommandTarget(std::string command) : command_(std::move(command)) {}
    ~CommandTarget() override {
        endBurst();
        for (pid_t pid : children_) ::waitpid(pid, nullptr, 0);  // let the last job finish
    }

    uint8_t status(uint64_t) override {
        return holdoff_.failedBefore() ? uint8_t(lptStatus::ready & ~lptStatus::error) : lptStatus::ready;
    }
    bool write(const uint8_t* data, size_t size) override {
        if (holdoff_.holding()) return false;
        if (skip_ > size) skip_ = 0;
        if ((fd_ < 0 && !startBurst()) || !writeHoldingSigpipe(data, size)) {
            holdoff_.failed();
            endBurst();  // the command is gone; a retry starts a new one
            return false;
        }
        skip_ = 0;
        holdoff_.succeeded();
        return true;
    }
    void flush() override { endBurst(); reap(false); }
    std::string describe() const override { return "|" + command_; }

private:
    bool startBurst() {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // The child starts with SIGPIPE and SIGXFSZ at their defaults, whatever this process
        // does with them.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
        pid_t pid = 0;
        int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(pipeFds[0]);
        if (rc != 0) {
            ::close(pipeFds[1]);
            return false;
        }
        children_.push_back(pid);
        fd_ = pipeFds[1];
        skip_ = 0;  // what a command that died had taken is lost with it: the new one gets all
        // Our end only: a command that neither reads nor ends stalls the write, not the machine.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        return true;
    }
    void endBurst() {
        if (fd_ < 0) return;
        ::close(fd_);
        fd_ = -1;
    }
    // Children that ended are collected; with `wait`, all of them.
    void reap(bool wait) {
        std::vector<pid_t> running;
        for (pid_t pid : children_)
            if (::waitpid(pid, nullptr, wait ? 0 : WNOHANG) == 0) running.push_back(pid);
        children_ = running;
    }
    bool writeHoldingSigpipe(const uint8_t* data, size_t size) {
        sigset_t pipeSet, old;
        sigemptyset(&pipeSet);
        sigaddset(&pipeSet, SIGPIPE);
        sigset_t pendingBefore;
        sigpending(&pendingBefore);
        bool wasPending = sigismember(&pendingBefore, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
        bool ok = writeAll(fd_, data, size, skip_, holdoff_.failedBefore() ? retryStallMilliseconds : stallMilliseconds);
        if (!ok && errno == EPIPE && !wasPending) {
            timespec zero{0, 0};
            sigtimedwait(&pipeSet, nullptr, &zero);  // the signal our write raised
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        return ok;
    }

    std::string command_;
    int fd_ = -1;
    size_t skip_ = 0;
    RetryHoldoff holdoff_;
    std::vector<pid_t> children_;
};

} // namespace

std::unique_ptr<PrinterTarget> makePrinterTarget(const std::string& target, const std::string& spoolDir) {
    if (!target.empty() && target[0] == '|') return std::make_unique<CommandTarget>(target.substr(1));
    if (target.rfind("pdf:", 0) == 0) return makePdfTarget(target.substr(4));
    if (target == "cups") return makeCupsTarget("", spoolDir);
    if (target.rfind("cups:", 0) == 0) return makeCupsTarget(target.substr(5), spoolDir);
    struct stat st;
    // A FIFO is opened like a device, without waiting: one nobody reads shows off line instead
    // of blocking the machine in the open.
    if (::stat(target.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
        return std::make_unique<DeviceTarget>(target);
    return std::make_unique<FileTarget>(target);
}

} // namespace qm
