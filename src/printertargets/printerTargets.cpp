// Printer targets: a printer device through the lp driver, a file that bytes are appended to,
// and "|command", a shell command that each print job is piped to. The virtual printer's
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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "hostfiles/hostFiles.h"
#include "printertargets/printerTargets.h"

extern char** environ;

namespace qm {

namespace {

// Status of a port whose device cannot be opened: deselected with the error line active.
constexpr uint8_t offLine = lptStatus::notBusy | lptStatus::ack | 0x07;
constexpr int stallMilliseconds = 10000;     // a printer that takes nothing this long has failed
constexpr int retryStallMilliseconds = 200;  // once it has failed, retries look briefly
// A command's pipe holds 64 KiB: one that has not read them for a second shows the printer
// busy rather than freezing the screen.
constexpr int commandStallMilliseconds = 1000;
constexpr auto retryPause = std::chrono::seconds(1);

// After a failure, the port retries at every pause of the program; a target waits this long
// before it tries again, so a dead printer or command costs no time and spawns nothing.
class RetryHoldoff {
public:
    bool holding() const { return failed_ && std::chrono::steady_clock::now() < retryAt_; }
    bool failedBefore() const { return failed_; }
    void failed() {
        failed_ = true;
        retryAt_ = std::chrono::steady_clock::now() + retryPause;
    }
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
            if (ready > 0) errno = EPIPE;  // the reader is gone
            else if (ready == 0) errno = EAGAIN;
        }
        return false;
    }
    return true;
}

// ---- a printer device: /dev/lp0, /dev/usb/lp0 ------------------------------------------------
class DeviceTarget final : public PrinterTarget {
public:
    explicit DeviceTarget(std::string path) : path_(std::move(path)) {}
    ~DeviceTarget() override {
        if (fd_ >= 0) ::close(fd_);
    }

    uint8_t status(uint64_t) override {
        if (!open()) {
            failure_ = std::string("it could not be opened: ") + std::strerror(errno);
            return offLine;
        }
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
        if (!open()) {
            failure_ = std::string("it could not be opened: ") + std::strerror(errno);
            holdoff_.failed();
            return false;
        }
        if (!writeAll(fd_, data, size, skip_, stall)) {
            failure_ = errno == EAGAIN ? "it took no bytes"
                                       : std::string("it could not be written: ") + std::strerror(errno);
            holdoff_.failed();
            return false;
        }
        skip_ = 0;
        failure_.clear();
        holdoff_.succeeded();
        return true;
    }
    void flush() override {}
    std::string describe() const override { return path_; }
    std::vector<std::string> failures() const override {
        if (failure_.empty()) return {};
        return {"the printer " + path_ + " failed: " + failure_};
    }

private:
    bool open() {
        if (fd_ < 0) fd_ = hostfiles::openGuarded(path_, O_WRONLY | O_NONBLOCK | O_NOCTTY);
        return fd_ >= 0;
    }
    std::string path_;
    int fd_ = -1;
    size_t skip_ = 0;
    RetryHoldoff holdoff_;
    std::string failure_;
};

// ---- a file -----------------------------------------------------------------------------------
// Opened for appending under the host-files rule, without waiting on a FIFO put in its place.
std::FILE* appendTo(const std::string& path) {
    int fd = hostfiles::openGuarded(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "ab");
    if (!f) ::close(fd);
    return f;
}

class FileTarget final : public PrinterTarget {
public:
    explicit FileTarget(std::string path) : path_(std::move(path)) {}
    ~FileTarget() override {
        if (f_) std::fclose(f_);
    }
    uint8_t status(uint64_t) override { return lptStatus::ready; }
    bool statusSteady() const override { return true; }
    bool write(const uint8_t* data, size_t size) override {
        if (!f_ && !open()) {
            failure_ = std::string("it could not be opened: ") + std::strerror(errno);
            return false;
        }
        if (jobStart_ < 0) {
            struct stat st;
            jobStart_ = ::fstat(::fileno(f_), &st) == 0 ? st.st_size : -1;
        }
        if (std::fwrite(data, 1, size, f_) != size || std::fflush(f_) != 0) {
            failure_ = std::string("it could not be written: ") + std::strerror(errno);
            return false;
        }
        failure_.clear();
        return true;
    }
    void flush() override {
        if (f_) std::fflush(f_);
    }
    void withdrawJob() override {
        if (!f_ || jobStart_ < 0) return;
        std::fflush(f_);
        if (::ftruncate(::fileno(f_), jobStart_) != 0)
            failure_ = std::string("a job could not be taken back out of it: ") + std::strerror(errno);
    }
    void endJob(bool, const std::string&) override {
        if (f_) std::fflush(f_);
        jobStart_ = -1;
    }
    void finish(std::chrono::milliseconds, const std::function<void(const std::string&)>&) override {
        if (jobStart_ >= 0) cut_ = true;
        flush();
    }
    std::string describe() const override { return path_; }
    std::vector<std::string> failures() const override {
        std::vector<std::string> out;
        if (!failure_.empty()) out.push_back("the printer file " + path_ + " failed: " + failure_);
        if (cut_)
            out.push_back("the last job in " + path_ +
                          " was cut short: the program was ended before the job was done");
        return out;
    }
    std::string ownFile() const override { return path_; }

private:
    bool open() {
        f_ = appendTo(path_);
        return f_ != nullptr;
    }
    std::string path_;
    std::FILE* f_ = nullptr;
    std::string failure_;
    off_t jobStart_ = -1;  // the file's size when the job now open began
    bool cut_ = false;
};

// ---- "|command" -------------------------------------------------------------------------------
// A print job (from its first byte to the job's end, Machine::printerJobEnded) is one run of
// `sh -c command` reading it on its standard input. The screen is ours, so the command's
// output goes to /dev/null. A command that ends without reading all of a job is said.
// A command that reads nothing shows the printer busy after a moment; a retry goes on with
// the same run while it lives, so one job is one run however often the user retries.
class CommandTarget final : public PrinterTarget {
public:
    explicit CommandTarget(std::string command) : command_(std::move(command)) {}
    ~CommandTarget() override {
        finish(printerQuitWait, [](const std::string&) {});
    }

    uint8_t status(uint64_t) override {
        return holdoff_.failedBefore() ? uint8_t(lptStatus::ready & ~lptStatus::error) : lptStatus::ready;
    }
    bool write(const uint8_t* data, size_t size) override {
        if (holdoff_.holding()) return false;
        if (skip_ > size) skip_ = 0;
        reap();
        // The job's run ended before the job did: the printer fails; a retry starts a new run.
        if (fd_ >= 0 && !running(currentPid_)) {
            endRun();
            holdoff_.failed();
            failure_ = endedEarly;
            return false;
        }
        if (fd_ < 0 && !startRun()) {
            holdoff_.failed();
            failure_ = "it could not be started";
            return false;
        }
        if (!writeAll(fd_, data, size, skip_,
                      holdoff_.failedBefore() ? retryStallMilliseconds : commandStallMilliseconds)) {
            holdoff_.failed();
            reap();
            failure_ = running(currentPid_) ? "it stopped reading" : endedEarly;
            if (!running(currentPid_)) endRun();  // the retry starts a new run
            return false;
        }
        skip_ = 0;
        failure_.clear();
        holdoff_.succeeded();
        return true;
    }
    void flush() override { reap(); }
    void endJob(bool, const std::string&) override {
        endRun();
        reap();
    }
    void finish(std::chrono::milliseconds bound, const std::function<void(const std::string&)>& say) override {
        if (fd_ >= 0) cut_ = "it was given only part of a job: the program was ended before the job was done";
        endJob(false, "");
        if (children_.empty()) return;
        const std::string name = "the printer command '" + describePlain() + "'";
        if (!waitChildren(std::min(bound, quietWait))) {
            if (bound > quietWait)
                say("waiting up to " + std::to_string((bound.count() + 999) / 1000) + " s for " + name +
                    " to finish");
            if (!waitChildren(bound - std::min(bound, quietWait))) {
                stopped_ = true;
                for (const Child& c : children_) ::kill(-c.pid, SIGTERM);
                if (!waitChildren(std::chrono::milliseconds(1000)))
                    for (const Child& c : children_) ::kill(-c.pid, SIGKILL);
                waitChildren(std::chrono::milliseconds(1000));
                say(name + " did not finish and was told to stop");
                failure_ = "it did not finish and was told to stop";
            }
        }
    }
    std::string describe() const override { return describePlain(); }
    uint64_t lostBytes() const override { return lostBytes_; }
    std::vector<std::string> failures() const override {
        std::string why;
        for (const std::string* f : {&cut_, &failure_, &lost_, &exitFailure_})
            if (!f->empty()) why += (why.empty() ? "" : "; ") + *f;
        if (why.empty()) return {};
        return {"the printer command '" + describePlain() + "' failed: " + why};
    }

private:
    // A run, and our own read end of its pipe: bytes still in the pipe when it ended were
    // never read (and, as the pipe keeps a reader, a write never meets SIGPIPE).
    struct Child {
        pid_t pid;
        int unread;
    };
    static constexpr std::chrono::milliseconds quietWait{500};  // before the wait is said
    static constexpr const char* endedEarly = "it ended before the job did";

    std::string describePlain() const { return "|" + command_; }
    bool startRun() {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // The child starts with SIGPIPE and SIGXFSZ at their defaults, whatever this process
        // does with them, in a process group of its own so that it can be told to stop whole.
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
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
        const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
        pid_t pid = 0;
        int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) {
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            return false;
        }
        children_.push_back({pid, pipeFds[0]});
        currentPid_ = pid;
        fd_ = pipeFds[1];
        skip_ = 0;  // what a command that died had taken is lost with it: the new one gets all
        // Our end only: a command that neither reads nor ends stalls the write, not the machine.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        return true;
    }
    void endRun() {
        if (fd_ < 0) return;
        ::close(fd_);
        fd_ = -1;
    }
    // Runs that ended are collected; a failing exit status is kept for the last line.
    void reap() {
        std::vector<Child> running;
        for (const Child& c : children_) {
            int status = 0;
            if (::waitpid(c.pid, &status, WNOHANG) == 0) {
                running.push_back(c);
                continue;
            }
            int unread = 0;
            if (::ioctl(c.unread, FIONREAD, &unread) == 0 && unread > 0) {
                lostBytes_ += uint64_t(unread);
                lost_ = "it ended without reading " + std::to_string(lostBytes_) + " bytes";
            }
            ::close(c.unread);
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                exitFailure_ = "it exited with status " + std::to_string(WEXITSTATUS(status));
            else if (WIFSIGNALED(status) && !stopped_)
                exitFailure_ = std::string("it was ended by signal ") + std::to_string(WTERMSIG(status));
        }
        children_ = running;
    }
    bool running(pid_t pid) const {
        return std::any_of(children_.begin(), children_.end(), [&](const Child& c) { return c.pid == pid; });
    }
    // True when every run ended within `bound`.
    bool waitChildren(std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        for (;;) {
            reap();
            if (children_.empty()) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            timespec step{0, 10 * 1000 * 1000};
            ::nanosleep(&step, nullptr);
        }
    }
    std::string command_;
    int fd_ = -1;
    size_t skip_ = 0;
    RetryHoldoff holdoff_;
    std::vector<Child> children_;
    pid_t currentPid_ = -1;  // the run of the job now open
    std::string failure_, exitFailure_, lost_, cut_;
    bool stopped_ = false;  // told to stop at the end
    uint64_t lostBytes_ = 0;
};

}  // namespace

std::unique_ptr<PrinterTarget> makePrinterTarget(const std::string& target, const std::string& spoolDir) {
    if (!target.empty() && target[0] == '|') return std::make_unique<CommandTarget>(target.substr(1));
    // pdf:DIR[,...], cups[:QUEUE][,...] ("cups,title=x" is the default queue).
    std::string kind, rest;
    if (target.rfind("pdf:", 0) == 0) {
        kind = "pdf";
        rest = target.substr(4);
    } else if (target == "cups" || target.rfind("cups:", 0) == 0 || target.rfind("cups,", 0) == 0) {
        kind = "cups";
        rest = target.size() > 4 && target[4] == ':' ? target.substr(5) : target.substr(4);
    }
    if (!kind.empty()) {
        std::string error;
        std::optional<JobTargetSettings> s = parseJobTargetSettings(kind, rest, error);
        if (!s) throw PrinterTargetRefused{error};
        return kind == "pdf" ? makePdfTarget(*s) : makeCupsTarget(*s, spoolDir);
    }
    struct stat st;
    // A FIFO is opened like a device, without waiting: one nobody reads shows off line instead
    // of blocking the machine in the open.
    if (::stat(target.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
        return std::make_unique<DeviceTarget>(target);
    return std::make_unique<FileTarget>(target);
}

}  // namespace qm
