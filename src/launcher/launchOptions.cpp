/*
 * Turns the command line into a LaunchOptions, checking drive and printer values before the
 * machine is built, and holds the help text. parseLaunchOptions walks the arguments once, left to
 * right, and hands those values to takeDrive and takePrinter, which write into the options only
 * after their checks pass. The first mistake ends the parse with a message in `error`, and the
 * partly filled options are dropped. The printer stays text here; the launcher later makes the
 * real target from it.
 */
#include "launcher/launchOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "hostfiles/hostFiles.h"
#include "printertargets/printerTargets.h"

namespace qm {

namespace {

// Takes L=DIR apart by position: value[0] is the letter, value[1] the '=', the rest the directory.
// The minimum of three characters refuses an empty directory, as in 'D='.
bool takeDrive(std::string_view value, LaunchOptions& o, std::string& error) {
    if (value.size() < 3 || value[1] != '=') {
        error = "--drive wants L=DIR, for example --drive D=/home/me/docs (got '" + std::string(value) + "')";
        return false;
    }
    char letter = value[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') {
        error = "--drive: '" + std::string(1, value[0]) + "' is not a drive letter (A to Z)";
        return false;
    }
    // Letters are compared after folding, so d=/a followed by D=/b is refused as a duplicate.
    for (const DriveMapping& d : o.drives) {
        if (d.letter == letter) {
            error = std::string("--drive: drive ") + letter + ": is given twice";
            return false;
        }
    }
    const std::string dir(value.substr(2));
    char resolved[PATH_MAX];
    struct stat st;
    // realpath resolves symbolic links as well as relative parts, giving the form getcwd reports,
    // which driveHolding compares with the drive roots. Whichever call fails leaves its reason in
    // errno for the message.
    if (!::realpath(dir.c_str(), resolved) || ::stat(resolved, &st) != 0) {
        error = "--drive " + std::string(1, letter) + ": cannot use '" + dir + "': " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "--drive " + std::string(1, letter) + ": '" + dir + "' is not a directory";
        return false;
    }
    o.drives.push_back({letter, resolved});
    return true;
}

// Absolute, so the last line can say where the output went.
std::string absolute(const std::string& path) {
    // `path` must not be empty, which both callers rule out first. Without a readable working
    // directory the path stays relative. Nothing is normalised: ../out in /home/me becomes
    // /home/me/../out.
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

// Picks the kind of target by prefix: a bar, cups, pdf:, and anything else is a path. o.printer is
// set only where a branch succeeds, and a later --printer replaces an earlier one.
bool takePrinter(std::string_view value, LaunchOptions& o, std::string& error) {
    if (value.empty()) {
        error = "--printer wants a device, a file or |command";
        return false;
    }
    if (value[0] == '|') {
        if (value.find_first_not_of(" \t", 1) == std::string_view::npos) {
            error = "--printer: '|' must be followed by a command";
            return false;
        }
        o.printer = std::string(value);
        return true;
    }
    if (value == "cups" || value.starts_with("cups:") || value.starts_with("cups,")) {
        // Drops the colon but keeps a comma: cups:office,copies=2 leaves office,copies=2, while
        // cups,copies=2 leaves ,copies=2 with nothing before the comma.
        std::string_view rest = value.substr(value.size() > 4 && value[4] == ':' ? 5 : 4);
        std::optional<JobTargetSettings> s = parseJobTargetSettings("cups", std::string(rest), error);
        if (!s) {
            error = "--printer: " + error;
            return false;
        }
        // A queue name as CUPS allows it: printable, no blank, slash or '#'.
        const std::string& queue = s->cups.queue;
        bool ok = queue.size() <= 127 && (!queue.empty() || value[4] != ':');
        // Bytes above 0x7F fail whether char is signed or not: they are either negative, so not
        // above ' ', or too large.
        for (char c : queue) ok &= c > ' ' && c < 0x7F && c != '/' && c != '#' && c != '\\';
        if (!ok) {
            error = "--printer: '" + queue + "' is not a CUPS queue name";
            return false;
        }
        o.printer = std::string(value);
        return true;
    }
    if (value.substr(0, 4) == "pdf:") {
        std::optional<JobTargetSettings> s = parseJobTargetSettings("pdf", std::string(value.substr(4)), error);
        if (!s) {
            error = "--printer: " + error;
            return false;
        }
        // The tail after the directory as it was typed, comma included: pdf:out,paper=a4 gives
        // ,paper=a4. It is measured on the written form because s->place may be shorter, a comma
        // in the directory being typed as two characters.
        const std::string settings(value.substr(4 + targetPlaceLength(std::string(value.substr(4)))));
        const std::string& dir = s->place;
        if (dir.empty()) {  // the default place for printouts
            // Leaves the directory out, so attachPrinter recognises the bare pdf: or pdf:, and
            // inserts the user's data directory after the fourth character.
            o.printer = "pdf:" + settings;
            return true;
        }
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error = "--printer: '" + dir + "' is not a directory";
            return false;
        }
        if (!hostfiles::canCreateIn(dir)) {
            error = "--printer: cannot write PDFs in '" + dir + "': " + std::strerror(errno);
            return false;
        }
        // targetPlaceWritten puts the directory back into its written form, so a comma in it is
        // not read as the start of the settings. In /home/me, pdf:out,paper=a4 becomes
        // pdf:/home/me/out,paper=a4.
        o.printer = "pdf:" + targetPlaceWritten(absolute(dir)) + settings;
        return true;
    }
    std::string path(value);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "--printer: '" + path + "' is a directory";
            return false;
        }
        // Only a regular file is opened as a trial; without O_CREAT or O_TRUNC its contents stay
        // as they are. Anything else gets -2 and skips both the error and the close. Opening a
        // FIFO for writing could block until a reader came.
        int fd = S_ISREG(st.st_mode) ? ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY) : -2;
        if (fd == -1) {
            error = "--printer: cannot write to '" + path + "': " + std::strerror(errno);
            return false;
        }
        if (fd >= 0) ::close(fd);
    } else {
        // A file that does not exist yet is created at the first printed byte; its directory
        // must be there.
        std::string parent = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
        if (parent.empty()) parent = "/";
        if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error = "--printer: the directory of '" + path + "' does not exist";
            return false;
        }
        if (!hostfiles::canCreateIn(parent)) {
            error = "--printer: cannot create '" + path + "': " + std::strerror(errno);
            return false;
        }
    }
    o.printer = absolute(path);
    return true;
}

}  // namespace

std::optional<LaunchOptions> parseLaunchOptions(int argc, char** argv, std::string& error) {
    LaunchOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // "--drive=C=/x" and "--drive C=/x" are the same.
        std::string_view name = arg, value;
        // Kept apart from `value`, so --printer= counts as an empty value and is refused, rather
        // than taking the next argument.
        bool inlineValue = false;
        if (arg.starts_with("--")) {
            size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
        }
        // Must run before `value` is used. It advances the loop's own i, so the argument taken is
        // not parsed again as an option. It is taken whatever it looks like: --drive --mono fails
        // in takeDrive for want of an '='.
        auto needValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto noValue = [&]() -> bool {
            if (!inlineValue) return true;
            error = std::string(name) + " takes no value";
            return false;
        };
        if (name == "--drive") {
            if (!needValue() || !takeDrive(value, o, error)) return std::nullopt;
        } else if (name == "--printer") {
            if (!needValue() || !takePrinter(value, o, error)) return std::nullopt;
        } else if (name == "--mono") {
            if (!noValue()) return std::nullopt;
            o.mono = true;
        } else if (name == "--no-mouse") {
            if (!noValue()) return std::nullopt;
            o.mouse = false;
        } else if (name == "--help" || name == "-h") {
            if (!noValue()) return std::nullopt;
            // Parsing goes on, so a mistake after --help is still reported instead of the help.
            o.help = true;
        } else if (name == "--version") {
            if (!noValue()) return std::nullopt;
            o.version = true;
        } else if (arg.starts_with("-")) {
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        } else {
            error = "unexpected argument '" + std::string(arg) +
                    "' (Quillmate takes no file names; "
                    "start it in the directory to list)";
            return std::nullopt;
        }
    }
    return o;
}

// `programName` must not be null. The options and defaults are written out by hand here, so a
// change in parseLaunchOptions or defaultPrinter needs the same change in this text.
std::string launchUsage(const char* programName) {
    std::string p = programName;
    return "Usage: " + p +
           " [--drive L=DIR]... [--printer TARGET] [--mono] [--no-mouse]\n"
           "       " +
           p +
           " --help | --version\n"
           "\n"
           "A full-screen file lister and text printer for the terminal (80x25 or larger).\n"
           "It lists the working directory, on the drive whose root holds it.\n"
           "\n"
           "  --drive L=DIR     map drive L: to the directory DIR (repeatable; default C: = /)\n"
           "  --printer TARGET  where printed bytes go: a printer device (/dev/usb/lp0), a\n"
           "                    file (bytes are appended), '|command' (one run per job),\n"
           "                    pdf:DIR[,KEY=VALUE]... (a virtual dot-matrix printer: each\n"
           "                    job a PDF, and its bytes as .prn, in DIR; a comma in DIR is\n"
           "                    written \\,) or cups[:QUEUE][,KEY=VALUE]... (each job rendered\n"
           "                    the same way and handed to lp).\n"
           "                    Default: the first writable of /dev/usb/lp0 and /dev/lp0, else\n"
           "                    pdf:~/.local/share/quillmate\n"
           "    settings of pdf: and cups:\n"
           "      charset=ibm|utf8|auto    the printed text's character set (default auto)\n"
           "      paper=fanfold|letter|a4  the sheet (default fanfold; cups: the queue's)\n"
           "    and of cups: only\n"
           "      title=TEXT               the job's title (default: the file printed)\n"
           "      copies=N                 copies of each job, 1 to 999\n"
           "      option=NAME=VALUE        handed to lp -o (repeatable)\n"
           "  --mono            the monochrome display (own colours and data file quil5.mon)\n"
           "  --no-mouse        run without a mouse\n"
           "  --help            this text\n"
           "  --version         the program's version and the one its screen shows\n"
           "\n"
           "Keys: arrows move, Space marks, Enter then V views, P then P prints, R then R\n"
           "writes to a file, Enter then D enters a directory, S then S is the setup, H the\n"
           "help menu, Esc then Y quits and saves the settings. F1 to F3 set the print mode.\n"
           "\n"
           "Settings: quil5.dat in the directory that SET QUILDATA= names in AUTOEXEC.BAT in\n"
           "the root of the start drive. With C: = / and no AUTOEXEC.BAT there, the program\n"
           "is shown one that names a drive of its own (D: unless taken) mapped to\n"
           "~/.config/quillmate. See quillmate(1) for every key.\n";
}

}  // namespace qm
