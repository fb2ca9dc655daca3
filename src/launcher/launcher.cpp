#include "launcher/launcher.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "machine/machine.h"
#include "machine/devices/printerPort.h"
#include "printertargets/printerTargets.h"
#include "terminal/consoleHost.h"
#include "launcher/hostPlaces.h"
#include "launcher/launchOptions.h"
#include "launcher/shownText.h"
#include "launcher/settingsFolder.h"
#include "launcher/terminalCheck.h"
#include "program/shownVersion.h"
#include "terminal/terminalModes.h"

namespace qm {

namespace {

const char* programName(char** argv) {
    const char* name = argv && argv[0] ? argv[0] : "quillmate";
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

void restoreAtExit() { terminalModes::leave(); }

// ESCDELAY (milliseconds, as curses programs read it) for terminals or links where the rest
// of a key's sequence comes late; 0 to 1000.
int escDelayMs() {
    const char* v = std::getenv("ESCDELAY");
    if (!v || !*v) return ConsoleOptions{}.escDelayMs;
    char* end = nullptr;
    long ms = std::strtol(v, &end, 10);
    if (*end != '\0' || ms < 0) return ConsoleOptions{}.escDelayMs;
    return static_cast<int>(ms > 1000 ? 1000 : ms);
}

bool trueColorTerminal() {
    const char* c = std::getenv("COLORTERM");
    return c && (std::strcmp(c, "truecolor") == 0 || std::strcmp(c, "24bit") == 0);
}

// One line of the launcher's own on standard error, after the program's name.
void say(const char* name, const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", name, shownText(line).c_str());
}

void returnLargeBlocksToTheSystem() {
#ifdef __GLIBC__
    // Large blocks (a big directory's names and details, read again at every rescan) each get
    // pages of their own that go back to the system when freed. Left to itself, glibc raises
    // this threshold after the first such block is freed and keeps the next ones on the heap,
    // where a directory of 100,000 files would hold some 2 MiB more at its peak.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// The exit status of a run that ends before any machine is built (options that are wrong,
// --help, --version, a terminal that cannot be used); nothing when the run goes on.
std::optional<int> endBeforeTheMachine(const std::optional<LaunchOptions>& options, const std::string& error,
                                       const char* name) {
    if (!options) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name, shownText(error).c_str(), name);
        return 2;
    }
    if (options->help) {
        std::fputs(launchUsage(name).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s %s (the screen shows version %.*s)\n", name, QM_VERSION, int(shownVersion.size()),
                    shownVersion.data());
        return 0;
    }
    // Before anything reaches the terminal, so a refused one is left as it was.
    if (std::optional<std::string> refusal = terminalRefusal(std::getenv("TERM"))) {
        say(name, *refusal);
        return 1;
    }
    return std::nullopt;
}

// The drives given, with C: the host's root unless C: was mapped.
std::vector<DriveMapping> drivesWithC(const LaunchOptions& options) {
    std::vector<DriveMapping> drives = options.drives;
    bool haveC = false;
    for (const DriveMapping& d : drives) haveC |= d.letter == 'C';
    if (!haveC) drives.insert(drives.begin(), DriveMapping{'C', "/"});
    return drives;
}

// The start drive and its directory: the working directory on the drive whose root holds it.
bool startPlace(const std::vector<DriveMapping>& drives, MachineConfig& config, std::string& error) {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) {
        error = std::string("cannot read the working directory: ") + std::strerror(errno);
        return false;
    }
    const DriveMapping* drive = driveHolding(drives, cwd);
    if (!drive) {
        error = std::string("the working directory ") + cwd +
                " is on no drive; start in a mapped directory or map one with --drive L=DIR";
        return false;
    }
    std::string unnamed;
    std::optional<std::string> dos = dosPathBelow(drive->hostDir, cwd, unnamed);
    if (!dos) {
        error = std::string("the working directory ") + cwd + " has no DOS path: '" + unnamed +
                "' cannot be read on the way; start elsewhere or map it as a drive";
        return false;
    }
    if (dos->size() > maxDosDirectory + 1) {
        error = std::string("the working directory ") + cwd + " is too deep: its DOS path " + drive->letter + ":" +
                *dos + " is longer than DOS allows (64 characters)";
        return false;
    }
    config.startDrive = drive->letter;
    config.startDirectory = *dos;
    return true;
}

// The folder the settings are kept in, beside `drives`; none is supplied when the start
// drive's root holds an AUTOEXEC.BAT of its own.
SettingsFolder settingsFolderBeside(const std::vector<DriveMapping>& drives, char startDrive) {
    std::string startRoot = "/";
    for (const DriveMapping& d : drives)
        if (d.letter == startDrive) startRoot = d.hostDir;
    return settingsFolderFor(drives, configHome() + "/quillmate", hasFileFolded(startRoot, "AUTOEXEC.BAT"));
}

// The printer target --printer names (or the default one) into `config`; false, with the
// reason in `refusal`, when it is refused.
bool attachPrinter(const std::optional<std::string>& chosen, MachineConfig& config, std::string& refusal) {
    std::string printer = chosen ? *chosen : defaultPrinter();
    // Printouts of the virtual printer given no directory, and CUPS jobs that lp did not take,
    // are kept in the user's data directory, made here when missing: a printer that could
    // print nothing there is refused now rather than at its first job.
    const bool defaultPlace = printer == "pdf:" || printer.rfind("pdf:,", 0) == 0;
    std::string printouts;
    if (defaultPlace || printer.rfind("cups", 0) == 0) {
        std::optional<std::string> made = printoutDirectory(refusal);
        if (!made) return false;
        printouts = *made;
    }
    if (defaultPlace) printer.insert(4, targetPlaceWritten(printouts));
    try {
        config.printer = makePrinterTarget(printer, printouts);
    } catch (const PrinterTargetRefused& refused) {
        refusal = refused.reason;
        return false;
    }
    return true;
}

ConsoleOptions consoleOptionsFor(const LaunchOptions& options) {
    ConsoleOptions consoleOptions;
    consoleOptions.mono = options.mono;
    consoleOptions.mouse = options.mouse;
    consoleOptions.trueColor = trueColorTerminal();
    consoleOptions.escDelayMs = escDelayMs();
    return consoleOptions;
}

// The machine enters the start directory itself; a path it could not follow would leave it in
// the root, so the launcher says so rather than list another directory.
bool enteredStartDirectory(Machine& machine, const std::string& startDirectory) {
    if (startDirectory.empty()) return true;
    char current[64] = {};
    machine.dos().currentDir(0, current);
    return "\\" + std::string(current) == startDirectory;
}

void restoreTerminalAtExit() {
    static bool atExitSet = false;
    if (!atExitSet) {  // exit() from anywhere still gives the terminal back
        std::atexit(restoreAtExit);
        atExitSet = true;
    }
}

// How the program's run ended: its exit status, what stopped it when it failed, why the
// settings were not saved.
struct RunOutcome {
    int rc = 0;
    std::string failure, settingsNotSaved;
    bool halted = false;  // stopped by a signal
};

RunOutcome runOnConsole(Machine& machine, Build build, ConsoleHost& console) {
    RunOutcome run;
    try {
        run.rc = runProgram(machine, build, &run.settingsNotSaved);
    } catch (const MachineHalt&) {
        run.halted = true;
        run.rc = 128 + (console.haltSignal() ? console.haltSignal() : 1);
    } catch (const std::exception& e) {
        run.failure = e.what();
        run.rc = 70;
    }
    console.close();
    return run;
}

// What became of the printed bytes: where they went and how many, and one line for each
// failure (the first of them that they reached no printer, when none arrived).
struct PrinterReport {
    std::string arrived;
    std::vector<std::string> failed;
};

PrinterReport printerReport(PrinterPort& port) {
    PrinterTarget& target = *port.target();
    const uint64_t lost = std::min(port.accepted(), port.undelivered() + target.lostBytes());
    const uint64_t arrived = port.accepted() - lost;
    auto bytes = [](uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); };
    const std::string where = target.describe();
    const std::vector<std::string> failures = target.failures();
    PrinterReport report;
    // Nothing printed, or only jobs that printed nothing of their own.
    if ((where.empty() || port.accepted() == 0) && failures.empty() && lost == 0) return report;
    if (!where.empty() && arrived > 0)
        report.arrived = "printed output went to " + where + " (" + bytes(arrived) + ")";
    else if (port.accepted() > 0)
        report.failed.push_back("printed output (" + bytes(port.accepted()) + ") reached no printer");
    else report.failed.push_back("no printed output reached the printer");
    if (lost > 0 && arrived > 0) report.failed.push_back(bytes(lost) + " of it never reached the printer");
    report.failed.insert(report.failed.end(), failures.begin(), failures.end());
    return report;
}

// Every job is finished (a command or lp still running waited for, a bounded time, or at once
// after a signal) before the last lines say where the output went.
PrinterReport finishPrinter(PrinterPort& port, bool halted, const char* name) {
    port.finish(halted ? std::chrono::milliseconds(0) : printerQuitWait,
                [&](const std::string& line) { say(name, line); });
    return port.present() ? printerReport(port) : PrinterReport{};
}

// The lines after the screen: what failed in the program, the settings' fate, then where the
// output went on standard output and what failed on standard error, after it.
void sayLastLines(const char* name, const RunOutcome& run, const std::string& settingsNotice,
                  const PrinterReport& printReport) {
    if (!run.failure.empty())
        std::fprintf(stderr, "%s: internal error: %s\n", name, shownText(run.failure).c_str());
    if (!settingsNotice.empty()) say(name, settingsNotice);
    if (!run.settingsNotSaved.empty())
        std::fprintf(stderr, "%s: the settings were not saved: %s\n", name,
                     shownText(run.settingsNotSaved).c_str());
    if (!printReport.arrived.empty()) {
        std::printf("%s: %s\n", name, shownText(printReport.arrived).c_str());
        std::fflush(stdout);
    }
    for (const std::string& line : printReport.failed) say(name, line);
}

}  // namespace

int launch(int argc, char** argv, Build build) {
    returnLargeBlocksToTheSystem();
    // Every message names host things (paths, the program's own name, a printer command) that
    // may hold control characters: they are shown written out, never sent to the terminal.
    const std::string shownName = shownText(programName(argv));
    const char* name = shownName.c_str();
    std::string error;
    std::optional<LaunchOptions> options = parseLaunchOptions(argc, argv, error);
    if (std::optional<int> rc = endBeforeTheMachine(options, error, name)) return *rc;

    std::vector<DriveMapping> drives = drivesWithC(*options);
    MachineConfig config;
    if (!startPlace(drives, config, error)) {
        say(name, error);
        return 1;
    }
    const SettingsFolder settings = settingsFolderBeside(drives, config.startDrive);
    struct RemoveScratch {
        const SettingsFolder& s;
        ~RemoveScratch() { removeScratch(s); }
    } removeAtReturn{settings};
    if (settings.drive) drives.push_back(*settings.drive);
    config.virtualAutoexec = settings.autoexec;
    config.virtualAutoexecDrive = config.startDrive;
    if (!attachPrinter(options->printer, config, error)) {
        if (options->printer) std::fprintf(stderr, "%s: --printer: %s\n", name, shownText(error).c_str());
        else  // the default printer, which the user did not name
            std::fprintf(stderr, "%s: %s; name a printer with --printer\n", name, shownText(error).c_str());
        return 1;
    }
    config.drives = drives;
    config.mono = options->mono;
    config.mouse = options->mouse;

    ConsoleHost console(consoleOptionsFor(*options));
    config.host = &console;
    const char startDrive = config.startDrive;
    const std::string startDirectory = config.startDirectory;
    auto machine = std::make_unique<Machine>(std::move(config));
    if (!enteredStartDirectory(*machine, startDirectory)) {
        std::fprintf(stderr, "%s: cannot enter the working directory as %c:%s\n", name, startDrive,
                     shownText(startDirectory).c_str());
        return 1;
    }
    if (!console.open(error)) {
        say(name, error);
        return 1;
    }
    restoreTerminalAtExit();

    const RunOutcome run = runOnConsole(*machine, build, console);
    const PrinterReport printReport = finishPrinter(machine->printerPort(), run.halted, name);
    machine.reset();
    sayLastLines(name, run, settings.notice, printReport);
    return run.rc;
}

}  // namespace qm
