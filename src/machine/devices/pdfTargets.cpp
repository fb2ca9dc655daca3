// The virtual dot-matrix printer as a printer target: each print job becomes a PDF (with the
// raw bytes beside it as .prn) in a directory, or is rendered and handed to CUPS with lp.
//
// A parallel printer cannot know where a job ends. This one takes the usual End code for it:
// a job ends when the program goes quiet after the printer was initialized (ESC @) following
// other output, or when the machine stops.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "dotmatrix/dotMatrixPrinter.h"
#include "dotmatrix/pdfPages.h"
#include "hostfiles/hostFiles.h"
#include "machine/devices/printerTarget.h"

extern char** environ;

namespace qm {

namespace {

// One job on its way: the raw bytes into NAME.prn, the pages into NAME.pdf (written unnamed,
// or as a hidden temporary where the file system cannot, and linked in when whole, so a PDF
// that is there is complete and a killed run leaves no part of one).
class PdfJob {
public:
    // False when the .prn file cannot be created in `dir`.
    bool open(const std::string& dir) {
        char stamp[32];
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "job-%Y%m%d-%H%M%S", &local);
        for (int n = 1; n < 1000; ++n) {
            const std::string name = stamp + (n > 1 ? "-" + std::to_string(n) : "");
            base_ = dir + "/" + name;
            int fd = hostfiles::openGuarded(base_ + ".prn", O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) return false;
            struct stat taken;
            if (::lstat((base_ + ".pdf").c_str(), &taken) == 0) {  // by an earlier run, or any entry at all
                ::close(fd);
                ::unlink((base_ + ".prn").c_str());
                continue;
            }
            raw_ = ::fdopen(fd, "wb");
            // The pages go into a file with no name yet, linked in as NAME.pdf when whole.
            hostfiles::Fd dirFd(hostfiles::openGuarded(dir, O_PATH | O_DIRECTORY));
            const bool made = dirFd && pdfFile_.create(dirFd.get(), name + ".pdf", 0666);
            pdf_ = std::make_unique<PdfPages>(made ? pdfFile_.stream() : nullptr);
            printer_ = std::make_unique<DotMatrixPrinter>(*pdf_);
            return raw_ != nullptr;
        }
        return false;
    }
    // The printer has the bytes once they are fed: a .prn that cannot be written (a full
    // disk) is reported when the job ends, and the pages still come out.
    void write(const uint8_t* data, size_t size) {
        printer_->feed(data, size);
        if (std::fwrite(data, 1, size, raw_) != size) rawFailed_ = true;
    }
    bool ended() const { return printer_->initializedAfterOutput(); }
    void flush() { std::fflush(raw_); }
    // Finishes the PDF; its path, or empty with `error` set.
    std::string close(std::string& error) {
        pages_ = printer_->finish();
        bool ok = pdf_->close();
        if (!ok) error = "the PDF could not be written: " + pdf_->error();
        if ((std::fclose(raw_) != 0 || rawFailed_) && ok) {
            error = base_ + ".prn could not be written";
            ok = false;
        }
        raw_ = nullptr;
        const std::string final = base_ + ".pdf";
        if (ok && !pdfFile_.commit(false)) {
            error = final + ": " + std::strerror(errno);
            ok = false;
        }
        if (!ok) pdfFile_.discard();
        return ok ? final : std::string();
    }
    const std::string& base() const { return base_; }
    int pages() const { return pages_; }

private:
    std::string base_;
    hostfiles::WholeFile pdfFile_;
    std::FILE* raw_ = nullptr;
    bool rawFailed_ = false;
    std::unique_ptr<PdfPages> pdf_;
    std::unique_ptr<DotMatrixPrinter> printer_;
    int pages_ = 0;
};

// pdf:DIR — every job as DIR/job-DATE-TIME.pdf and .prn.
class PdfTarget : public PrinterTarget {
public:
    // The temporaries of runs that were killed before their PDFs were whole go first.
    explicit PdfTarget(std::string dir) : dir_(std::move(dir)) { hostfiles::removeStaleTemporaries(dir_); }
    ~PdfTarget() override { endJob(); }

    uint8_t status(uint64_t) override {
        return failed_ ? uint8_t(lptStatus::ready & ~(lptStatus::error | lptStatus::select)) : lptStatus::ready;
    }
    bool write(const uint8_t* data, size_t size) override {
        if (!job_) {
            job_ = std::make_unique<PdfJob>();
            if (!job_->open(dir_)) {
                job_.reset();
                failed_ = true;
                return false;
            }
        }
        failed_ = false;
        job_->write(data, size);
        return true;
    }
    void flush() override {
        if (!job_) return;
        job_->flush();
        if (job_->ended()) endJob();
    }
    std::string describe() const override {
        if (!problems_.empty()) return problems_;
        return listed(done_, dir_);
    }

protected:
    // A finished job's PDF; the base class keeps it where it is.
    virtual void deliver(const std::string& pdf, const PdfJob&) { done_.push_back(pdf); }
    void problem(const std::string& text) {
        if (!problems_.empty()) problems_ += "; ";
        problems_ += text;
    }
    static std::string listed(const std::vector<std::string>& paths, const std::string& dir) {
        if (paths.empty()) return dir;
        std::string s = paths[0];
        for (size_t i = 1; i < paths.size() && i < 3; ++i) s += ", " + paths[i];
        if (paths.size() > 3) s += " and " + std::to_string(paths.size() - 3) + " more in " + dir;
        return s;
    }
    std::vector<std::string> done_;

private:
    void endJob() {
        if (!job_) return;
        std::string error;
        std::string pdf = job_->close(error);
        if (pdf.empty()) problem(error + "; the job's bytes are in " + job_->base() + ".prn");
        else deliver(pdf, *job_);
        job_.reset();
    }

    std::string dir_;
    std::unique_ptr<PdfJob> job_;
    std::string problems_;
    bool failed_ = false;
};

// cups[:QUEUE] — every job rendered and handed to lp; the files go when lp took them.
class CupsTarget final : public PdfTarget {
public:
    CupsTarget(std::string queue, const std::string& spoolDir)
        : PdfTarget(spoolDir), queue_(std::move(queue)), spoolDir_(spoolDir) {}
    ~CupsTarget() override = default;
    // "the default CUPS queue (2 jobs)", or "CUPS queue Q, which did not take 1 job (what lp
    // said); its bytes are kept in F.prn".
    std::string describe() const override {
        std::string text = queue_.empty() ? "the default CUPS queue" : "CUPS queue " + queue_;
        auto jobs = [](size_t n) { return std::to_string(n) + (n == 1 ? " job" : " jobs"); };
        if (sent_ > 0) text += " (" + jobs(size_t(sent_)) + ")";
        if (!refused_.empty())
            text += ", which did not take " + jobs(refused_.size()) + " (" + lpMessage_ + "); " +
                    (refused_.size() == 1 ? "its bytes are kept in " : "their bytes are kept in ") +
                    listed(refused_, spoolDir_);
        const std::string problems = PdfTarget::describe();
        return problems == spoolDir_ ? text : text + "; " + problems;
    }

private:
    void deliver(const std::string& pdf, const PdfJob& job) override {
        std::string message;
        if (handToLp(pdf, message)) {
            ++sent_;
            ::unlink(pdf.c_str());
            ::unlink((job.base() + ".prn").c_str());
        } else {
            lpMessage_ = message;
            refused_.push_back(job.base() + ".prn");
        }
    }
    // Runs lp on the file (no shell: the queue name and path are arguments, never parsed).
    bool handToLp(const std::string& pdf, std::string& message) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        std::vector<std::string> args = {"lp", "-t", "Quillmate"};
        if (!queue_.empty()) args.insert(args.end(), {"-d", queue_});
        args.insert(args.end(), {"--", pdf});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string said;
        char buf[512];
        ssize_t n;
        while (rc == 0 && (n = ::read(out[0], buf, sizeof buf)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            said.append(buf, size_t(n));
        }
        ::close(out[0]);
        if (rc != 0) {
            message = "lp could not be started";
            return false;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
        if (size_t nl = said.find('\n'); nl != std::string::npos) said.resize(nl);
        message = said.empty() ? "lp failed" : said;
        return false;
    }

    std::string queue_;
    std::string spoolDir_;
    int sent_ = 0;
    std::vector<std::string> refused_;
    std::string lpMessage_;
};

} // namespace

std::unique_ptr<PrinterTarget> makePdfTarget(const std::string& dir) {
    return std::make_unique<PdfTarget>(dir);
}

std::unique_ptr<PrinterTarget> makeCupsTarget(const std::string& queue, const std::string& spoolDir) {
    const char* tmp = std::getenv("TMPDIR");
    return std::make_unique<CupsTarget>(queue, !spoolDir.empty() ? spoolDir : tmp && *tmp ? tmp : "/tmp");
}

} // namespace qm
