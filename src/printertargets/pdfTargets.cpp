// The virtual dot-matrix printer as a printer target: each print job becomes a PDF (with the
// raw bytes beside it as .prn) in a directory, or is rendered and handed to CUPS with lp.
//
// A job is what the program's job control says it is (Machine::printerJobEnded): the pauses
// of a job that waits for the user in a dialog are no ends. A job still open when the machine
// stops was cut short; its PDF says so in its document information.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "dotmatrix/dotMatrixPrinter.h"
#include "dotmatrix/pdfWriter.h"
#include "hostfiles/hostFiles.h"
#include "printertargets/printerTargets.h"

extern char** environ;

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

std::string unwritable(const std::string& dir, const std::string& error) {
    return "the printouts' directory " + dir + " cannot be written: " + error;
}

// A place where no job could be written is refused before anything is printed into it. It may
// still fail later (taken away, a disk that fills): the job that meets that says so.
void refuseUnwritable(const std::string& dir) {
    if (!hostfiles::canCreateIn(dir)) throw PrinterTargetRefused{unwritable(dir, std::strerror(errno))};
}

// One job on its way: the raw bytes into NAME.prn, the pages into NAME.pdf (written unnamed,
// or as a hidden temporary where the file system cannot, and linked in when whole, so a PDF
// that is there is complete and a killed run leaves no part of one).
class PdfJob {
public:
    explicit PdfJob(const VirtualPrinterOptions& options) : options_(options) {}
    // False (with the reason in `error`) when the .prn file cannot be created in `dir`.
    bool open(const std::string& dir, std::string& error) {
        char stamp[32];
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "job-%Y%m%d-%H%M%S", &local);
        for (int n = 1; n < 1000; ++n) {
            const std::string name = stamp + (n > 1 ? "-" + std::to_string(n) : "");
            base_ = dir + "/" + name;
            int fd = hostfiles::openGuarded(prn(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) {
                error = std::strerror(errno);
                return false;
            }
            struct stat taken;
            if (::lstat(pdf().c_str(), &taken) == 0) {  // by an earlier run, or any entry at all
                ::close(fd);
                ::unlink((base_ + ".prn").c_str());
                continue;
            }
            raw_ = ::fdopen(fd, "wb");
            // Without the writer the job's bytes are still kept; its end says why no PDF came.
            PdfWriterFactory newWriter = pdfWriterFactory(writerMissing_);
            if (!newWriter) return raw_ != nullptr;
            // The pages go into a file with no name yet, linked in as NAME.pdf when whole.
            hostfiles::Fd dirFd(hostfiles::openGuarded(dir, O_PATH | O_DIRECTORY));
            const bool made = dirFd && pdfFile_.create(dirFd.get(), name + ".pdf", 0666);
            pdf_.reset(newWriter(made ? pdfFile_.stream() : nullptr, options_));
            printer_ = std::make_unique<DotMatrixPrinter>(*pdf_, options_);
            return raw_ != nullptr;
        }
        error = "no free job name";
        return false;
    }
    // The job's bytes reach the disk first (on a disk that fills they are what is worth
    // keeping: the PDF can be made from them again), then the printer has them. A .prn that
    // cannot be written is reported when the job ends, and the pages still come out.
    void write(const uint8_t* data, size_t size) {
        if (rawError_.empty() && (std::fwrite(data, 1, size, raw_) != size || std::fflush(raw_) != 0))
            rawError_ = std::strerror(errno);
        if (printer_) printer_->feed(data, size);
    }
    void flush() {
        if (std::fflush(raw_) != 0 && rawError_.empty()) rawError_ = std::strerror(errno);
    }
    // Finishes the PDF (`cut`: the job was cut short; its information says so). True when it
    // is whole; `problem` is one sentence about what went wrong, empty when nothing did.
    bool close(const std::string& title, bool cut, std::string& problem) {
        title_ = title;
        bool ok = false;
        std::string pdfError = writerMissing_;
        if (pdf_) {
            pages_ = printer_->finish();
            if (!title.empty()) pdf_->info("Title", title);
            if (cut)
                pdf_->info("Subject", "Cut short at page " + std::to_string(pages_) +
                                          ": the program was ended before the job was done");
            ok = pdf_->close();
            if (!ok) pdfError = pdf_->error();
        }
        if (std::fclose(raw_) != 0 && rawError_.empty()) rawError_ = std::strerror(errno);
        raw_ = nullptr;
        const std::string final = base_ + ".pdf";
        if (ok && !pdfFile_.commit(false)) {
            pdfError = std::strerror(errno);
            ok = false;
        }
        if (!ok) pdfFile_.discard();
        const std::string job = title.empty() ? "a job" : "the job " + title;
        if (!ok)
            problem = "the PDF of " + job + " could not be written (" + pdfError + "); " +
                      (rawError_.empty() ? "its bytes are in " + prn()
                                         : "its bytes could not all be kept either: " + prn() + " is partial (" +
                                               rawError_ + ")");
        else if (!rawError_.empty())
            problem = final + " was written, but " + prn() + " beside it is partial (" + rawError_ + ")";
        return ok;
    }
    // A job that printed nothing leaves nothing behind.
    void discard() {
        if (raw_) std::fclose(raw_);
        raw_ = nullptr;
        pdf_.reset();
        pdfFile_.discard();
        ::unlink(prn().c_str());
    }
    std::string pdf() const { return base_ + ".pdf"; }
    std::string prn() const { return base_ + ".prn"; }
    const std::string& title() const { return title_; }
    int pages() const { return pages_; }
    bool rawWhole() const { return rawError_.empty(); }

private:
    VirtualPrinterOptions options_;
    std::string base_, title_;
    hostfiles::WholeFile pdfFile_;
    std::FILE* raw_ = nullptr;
    std::string rawError_;
    std::string writerMissing_;  // why the PDF writer could not be had
    std::unique_ptr<PdfWriter> pdf_;
    std::unique_ptr<DotMatrixPrinter> printer_;
    int pages_ = 0;
};

// pdf:DIR — every job as DIR/job-DATE-TIME.pdf and .prn.
class PdfTarget : public PrinterTarget {
public:
    // The temporaries of runs that were killed before their PDFs were whole go first.
    PdfTarget(std::string dir, const VirtualPrinterOptions& options) : dir_(std::move(dir)), options_(options) {
        hostfiles::removeStaleTemporaries(dir_);
    }
    ~PdfTarget() override { endOpenJob(true); }

    uint8_t status(uint64_t) override {
        return failed_ ? uint8_t(lptStatus::ready & ~(lptStatus::error | lptStatus::select)) : lptStatus::ready;
    }
    bool statusSteady() const override { return true; }  // failed_ changes in write() alone
    bool write(const uint8_t* data, size_t size) override {
        if (!job_) {
            job_ = std::make_unique<PdfJob>(options_);
            std::string error;
            if (!job_->open(dir_, error)) {
                job_.reset();
                failed_ = true;
                openFailure_ = unwritable(dir_, error);
                return false;
            }
        }
        failed_ = false;
        job_->write(data, size);
        return true;
    }
    void flush() override {
        if (job_) job_->flush();
    }
    void endJob(bool blank, const std::string& title) override {
        if (!job_) return;
        if (blank) {
            job_->discard();
            job_.reset();
            return;
        }
        title_ = title;
        endOpenJob(false);
    }
    void finish(std::chrono::milliseconds, const std::function<void(const std::string&)>&) override {
        endOpenJob(true);
    }
    std::string describe() const override { return listed(done_, dir_); }
    std::vector<std::string> failures() const override {
        std::vector<std::string> all = problems_;
        if (!openFailure_.empty()) all.insert(all.begin(), openFailure_);
        return all;
    }

protected:
    // A finished job's PDF; the base class keeps it where it is.
    virtual void deliver(const PdfJob& job, bool cut) {
        done_.push_back(job.pdf());
        if (cut)
            problem(job.pdf() + (job.title().empty() ? "" : " (" + job.title() + ")") + " was cut short at page " +
                    std::to_string(job.pages()) + ": the program was ended before the job was done");
    }
    void problem(const std::string& text) { problems_.push_back(text); }
    static std::string listed(const std::vector<std::string>& paths, const std::string& dir) {
        if (paths.empty()) return {};
        std::string s = paths[0];
        for (size_t i = 1; i < paths.size() && i < 3; ++i) s += ", " + paths[i];
        if (paths.size() > 3) s += " and " + std::to_string(paths.size() - 3) + " more in " + dir;
        return s;
    }
    std::vector<std::string> done_;

private:
    void endOpenJob(bool cut) {
        if (!job_) return;
        std::string problemText;
        bool whole = job_->close(title_, cut, problemText);
        if (!problemText.empty()) problem(problemText);
        // From ~PdfTarget the base's own delivery is meant: a target that delivers otherwise
        // ends its open job in its own destructor.
        if (whole) deliver(*job_, cut);  // NOLINT(clang-analyzer-optin.cplusplus.VirtualCall)
        job_.reset();
        title_.clear();
    }

    std::string dir_;
    VirtualPrinterOptions options_;
    std::unique_ptr<PdfJob> job_;
    std::string title_;
    std::vector<std::string> problems_;
    std::string openFailure_;
    bool failed_ = false;
};

// A program run with its output taken, bounded in time: `argv[0]` found on PATH, no shell.
struct Spawned {
    pid_t pid = -1;
    int out = -1;  // its standard output and error
    std::string said;
};

bool spawnTaking(const std::vector<std::string>& args, Spawned& child) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return false;
    }
    child.out = out[0];
    ::fcntl(child.out, F_SETFL, ::fcntl(child.out, F_GETFL) | O_NONBLOCK);
    return true;
}

// Takes what the child wrote so far; true once it ended (its wait status in `status`).
bool childEnded(Spawned& child, int& status) {
    char buf[512];
    ssize_t n;
    while ((n = ::read(child.out, buf, sizeof buf)) > 0)
        if (child.said.size() < 4096) child.said.append(buf, size_t(n));
    return ::waitpid(child.pid, &status, WNOHANG) == child.pid;
}

// Told to stop (lp cancels what it was handing over), and made to if it does not within a
// second.
void stopChild(Spawned& child) {
    ::kill(child.pid, SIGTERM);
    int status = 0;
    const auto until = Clock::now() + std::chrono::seconds(1);
    while (::waitpid(child.pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= until) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
            break;
        }
        timespec step{0, 10 * 1000 * 1000};
        ::nanosleep(&step, nullptr);
    }
    ::close(child.out);
}

// The first line it said, or `otherwise`.
std::string firstLine(std::string said, const std::string& otherwise) {
    if (size_t nl = said.find('\n'); nl != std::string::npos) said.resize(nl);
    while (!said.empty() && (said.back() == '\r' || said.back() == ' ')) said.pop_back();
    return said.empty() ? otherwise : said;
}

// Runs a CUPS client to its end, at most `bound`; false when it did not end in time.
bool runBounded(const std::vector<std::string>& args, std::chrono::milliseconds bound, std::string& said,
                int& status) {
    Spawned child;
    if (!spawnTaking(args, child)) {
        said = args[0] + " could not be started";
        status = -1;
        return true;
    }
    const auto until = Clock::now() + bound;
    while (!childEnded(child, status)) {
        if (Clock::now() >= until) {
            stopChild(child);
            return false;
        }
        pollfd p{child.out, POLLIN, 0};
        ::poll(&p, 1, 20);
    }
    childEnded(child, status);  // what it wrote last
    ::close(child.out);
    said = child.said;
    return true;
}

constexpr std::chrono::milliseconds schedulerAnswer{5000};  // lpstat at start
constexpr std::chrono::seconds lpTimeLimit{120};            // lp handing over one job

}  // namespace

PrinterPaper cupsQueuePaper(const std::string& queue) {
    auto fromName = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return name.find("a4") != std::string::npos || name.rfind("iso", 0) == 0 ? PrinterPaper::a4
                                                                                 : PrinterPaper::letter;
    };
    std::string said;
    int status = 0;
    if (runBounded({"lpoptions", "-p", queue}, schedulerAnswer, said, status) && status == 0) {
        for (const char* key : {"media=", "PageSize="}) {
            size_t at = said.find(key);
            while (at != std::string::npos && at > 0 && said[at - 1] != ' ') at = said.find(key, at + 1);
            if (at != std::string::npos) {
                size_t from = at + std::strlen(key);
                return fromName(said.substr(from, said.find_first_of(" \n,", from) - from));
            }
        }
    }
    if (runBounded({"lpoptions", "-p", queue, "-l"}, schedulerAnswer, said, status) && status == 0) {
        size_t line = said.find("PageSize/");
        if (line != std::string::npos) {
            size_t star = said.find('*', line), end = said.find('\n', line);
            if (star != std::string::npos && star < end)
                return fromName(said.substr(star + 1, said.find_first_of(" \n", star) - star - 1));
        }
    }
    return PrinterPaper::letter;
}

namespace {

// cups[:QUEUE] — every job rendered and handed to lp, which runs beside the program; the
// files go when lp took them.
class CupsTarget final : public PdfTarget {
public:
    CupsTarget(CupsSettings settings, const VirtualPrinterOptions& options, const std::string& spoolDir)
        : PdfTarget(spoolDir, options), settings_(std::move(settings)), spoolDir_(spoolDir) {}
    ~CupsTarget() override {
        PdfTarget::finish(std::chrono::milliseconds(0), {});
        waitHandOffs(printerQuitWait, [](const std::string&) {});
    }

    uint8_t status(uint64_t accepted) override {
        poll();
        return PdfTarget::status(accepted);
    }
    bool statusSteady() const override { return false; }  // each read looks after lp too
    void flush() override {
        PdfTarget::flush();
        poll();
    }
    void finish(std::chrono::milliseconds bound, const std::function<void(const std::string&)>& say) override {
        PdfTarget::finish(bound, say);
        waitHandOffs(bound, say);
    }
    // "the default CUPS queue (2 jobs)", "CUPS queue Q (1 job)"; empty when it took none.
    std::string describe() const override {
        if (sent_ == 0) return {};
        return queueName() + " (" + std::to_string(sent_) + (sent_ == 1 ? " job)" : " jobs)");
    }

private:
    std::string queueName() const {
        return settings_.queue.empty() ? "the default CUPS queue" : "CUPS queue " + settings_.queue;
    }
    struct HandOff {
        Spawned lp;
        std::string pdf, prn, title;
        Clock::time_point started;
    };
    void deliver(const PdfJob& job, bool cut) override {
        if (cut) {  // half a job is not sent to paper
            problem(queueName() + " was not given " + jobName(job.title()) + ", cut short at page " +
                    std::to_string(job.pages()) + " when the program was ended; its bytes are kept in " +
                    job.prn());
            ::unlink(job.pdf().c_str());
            return;
        }
        std::vector<std::string> args = {"lp"};
        if (!settings_.queue.empty()) args.insert(args.end(), {"-d", settings_.queue});
        const std::string title = !settings_.title.empty() ? settings_.title
                                  : !job.title().empty()   ? job.title()
                                                           : "Quillmate";
        args.insert(args.end(), {"-t", title});
        if (settings_.copies != 1) args.insert(args.end(), {"-n", std::to_string(settings_.copies)});
        for (const std::string& o : settings_.options) args.insert(args.end(), {"-o", o});
        args.insert(args.end(), {"--", job.pdf()});
        HandOff h{{}, job.pdf(), job.prn(), job.title(), Clock::now()};
        if (!spawnTaking(args, h.lp)) {
            refused(h, "lp could not be started");
            return;
        }
        running_.push_back(std::move(h));
        poll();
    }
    static std::string jobName(const std::string& title) { return title.empty() ? "a job" : "the job " + title; }
    void refused(const HandOff& h, const std::string& why) {
        ::unlink(h.pdf.c_str());
        problem(queueName() + " did not take " + jobName(h.title) + " (" + why + "); its bytes are kept in " +
                h.prn);
    }
    // Hand-offs that ended are counted or said; one past its time is stopped.
    void poll() {
        std::vector<HandOff> still;
        for (HandOff& h : running_) {
            int status = 0;
            if (!childEnded(h.lp, status)) {
                if (Clock::now() - h.started < lpTimeLimit) {
                    still.push_back(std::move(h));
                    continue;
                }
                stopChild(h.lp);
                refused(h,
                        "lp did not finish within " + std::to_string(lpTimeLimit.count()) + " s and was stopped");
                continue;
            }
            ::close(h.lp.out);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                ++sent_;
                ::unlink(h.pdf.c_str());
                ::unlink(h.prn.c_str());
            } else {
                refused(h, firstLine(h.lp.said, "lp failed"));
            }
        }
        running_ = std::move(still);
    }
    void waitHandOffs(std::chrono::milliseconds bound, const std::function<void(const std::string&)>& say) {
        poll();
        if (running_.empty()) return;
        const auto until = Clock::now() + bound;
        if (bound.count() > 0) {
            say("waiting up to " + std::to_string((bound.count() + 999) / 1000) + " s for lp to hand " +
                std::to_string(running_.size()) + (running_.size() == 1 ? " job" : " jobs") + " to " +
                queueName());
        }
        while (!running_.empty() && Clock::now() < until) {
            timespec step{0, 10 * 1000 * 1000};
            ::nanosleep(&step, nullptr);
            poll();
        }
        for (HandOff& h : running_) {
            stopChild(h.lp);
            refused(h, "lp had not finished when the program ended, and was stopped");
        }
        running_.clear();
    }

    CupsSettings settings_;
    std::string spoolDir_;
    int sent_ = 0;
    std::vector<HandOff> running_;
};

}  // namespace

std::unique_ptr<PrinterTarget> makePdfTarget(const JobTargetSettings& settings) {
    refuseUnwritable(settings.place);
    return std::make_unique<PdfTarget>(settings.place, settings.printer);
}

std::unique_ptr<PrinterTarget> makeCupsTarget(const JobTargetSettings& settings, const std::string& spoolDir) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string jobFiles = !spoolDir.empty() ? spoolDir : tmp && *tmp ? tmp : "/tmp";
    refuseUnwritable(jobFiles);
    // The queue must be there, and the scheduler answer, before anything is printed into it.
    std::string queue = settings.cups.queue, said;
    int status = 0;
    const std::string noAnswer = "cups: the CUPS scheduler did not answer within " +
                                 std::to_string(schedulerAnswer.count() / 1000) + " s";
    if (!runBounded({"lpstat", "-r"}, schedulerAnswer, said, status)) throw PrinterTargetRefused{noAnswer};
    if (said.find("not running") != std::string::npos)
        throw PrinterTargetRefused{"cups: the CUPS scheduler is not running (" + firstLine(said, "") + ")"};
    const std::vector<std::string> ask = queue.empty() ? std::vector<std::string>{"lpstat", "-d"}
                                                       : std::vector<std::string>{"lpstat", "-p", queue};
    if (!runBounded(ask, schedulerAnswer, said, status)) throw PrinterTargetRefused{noAnswer};
    if (status != 0) throw PrinterTargetRefused{"cups: " + firstLine(said, "lpstat failed")};
    if (queue.empty()) {
        const std::string mark = "destination: ";
        size_t at = said.find(mark);
        if (at == std::string::npos)
            throw PrinterTargetRefused{"cups: there is no default CUPS queue; name one with cups:QUEUE"};
        queue = firstLine(said.substr(at + mark.size()), "");
    }
    VirtualPrinterOptions options = settings.printer;
    if (!settings.paperGiven) options.paper = cupsQueuePaper(queue);
    return std::make_unique<CupsTarget>(settings.cups, options, jobFiles);
}

}  // namespace qm
