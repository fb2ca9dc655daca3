#include "terminal/terminalModes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qm::terminalModes {

namespace {

// Switched on when entering; the restore switches the same modes off in reverse.
constexpr char enterModes[] =
    "\x1b[?1049h"  // alternate screen
    "\x1b[?25l"    // cursor hidden
    "\x1b[?7l"     // no autowrap: the cell at row 25, column 80 never scrolls
    "\x1b[?1l"     // cursor keys send CSI, not SS3
    "\x1b="        // keypad in application mode: its digits told from the main row's
    "\x1b[?2004h"  // bracketed paste: a paste comes marked, to be fed in as room frees up
    // Alt (and Meta) with a key sends ESC before it, as it does by default in most terminals
    // but not in xterm, which sends the key with its eighth bit set (Alt-C arrives as "ã").
    // The terminal's own choice is saved first and brought back at the end.
    "\x1b[?1036;1039s\x1b[?1036h\x1b[?1039h"
    "\x1b[0;37;40m\x1b[H\x1b[2J";  // what the screen does not cover is the PC's black
constexpr char mouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char restoreModes[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"  // mouse reports off (harmless if never on)
    "\x1b[0m"
    "\x1b[?1036;1039r"
    "\x1b[?2004l"
    "\x1b[?1l\x1b>"
    "\x1b[?7h"
    "\x1b[?25h"
    "\x1b[?1049l";

// State the signal handlers read: plain globals written before the handlers are installed.
int ttyIn = -1, ttyOut = -1;
struct termios savedTermios;
struct termios rawTermios;
bool mouseReports = false;
volatile sig_atomic_t entered = 0;
volatile sig_atomic_t haltSig = 0;
volatile sig_atomic_t resized = 0;
int wakePipe[2] = {-1, -1};

// Every signal whose default ends the program and that can be caught: the terminal is given
// back on each. A write to a closed pipe and one beyond the file-size limit fail instead of
// ending the program; the caller handles the failed write.
constexpr int endingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};
constexpr int ignoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int backgroundSignals[] = {SIGTTOU, SIGTTIN};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction oldActions[65];
bool installed = false;

void writeAll(int fd, const char* s, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;  // the terminal is gone: nothing more to do
        }
        s += w;
        n -= static_cast<size_t>(w);
    }
}

// Whether this process group owns the terminal. From the background the shell has it, with
// its own settings, and every touch of it would stop us again. A terminal that is not our
// controlling one has no foreground to lose.
bool inForeground() {
    pid_t owner = ::tcgetpgrp(ttyIn);
    return owner < 0 || owner == ::getpgrp();
}

// Async-signal-safe: write, tcflush and tcsetattr only.
void restoreNow() {
    if (!entered) return;
    entered = 0;
    if (!inForeground()) return;
    writeAll(ttyOut, restoreModes, sizeof restoreModes - 1);
    ::tcflush(ttyIn, TCIFLUSH);
    ::tcsetattr(ttyIn, TCSANOW, &savedTermios);
}

void wake() {
    if (wakePipe[1] >= 0) {
        int saved = errno;
        char b = 1;
        [[maybe_unused]] ssize_t r = ::write(wakePipe[1], &b, 1);
        errno = saved;
    }
}

// Seconds on the monotonic clock (async-signal-safe).
sig_atomic_t monotonicSeconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return sig_atomic_t(now.tv_sec);
}

volatile sig_atomic_t haltSecond = 0;  // when the first ending signal came
volatile sig_atomic_t hangUpSeen = 0;  // the console found the terminal gone

void onEnding(int sig) {
    if (haltSig != 0) {
        // A terminal that closes sends SIGHUP twice at once, the kernel's and the shell's
        // passing it on: one request to end, which the run is already carrying out.
        if (sig == SIGHUP && haltSig == SIGHUP && monotonicSeconds() - haltSecond <= 1) return;
        // Asked twice and still running: leave now.
        restoreNow();
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    haltSecond = monotonicSeconds();
    haltSig = sig;
    wake();
}

void onResize(int) {
    resized = 1;
    wake();
}

// Stops the process as `sig` does by default, until SIGCONT, then catches it with `handler`
// again.
void stopAsByDefault(int sig, void (*handler)(int)) {
    ::signal(sig, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // blocked while its handler runs
    ::raise(sig);                                // stops here until SIGCONT
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = handler;
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

// Stopped from outside (kill -TSTP; Ctrl-Z itself is a key): the shell gets its terminal back
// while we are stopped, and on continuing the modes come back and the screen is drawn anew.
void onStop(int) {
    int saved = errno;
    const bool wasEntered = entered;
    restoreNow();
    stopAsByDefault(SIGTSTP, onStop);
    if (wasEntered) {
        ::tcsetattr(ttyIn, TCSANOW, &rawTermios);
        writeAll(ttyOut, enterModes, sizeof enterModes - 1);
        if (mouseReports) writeAll(ttyOut, mouseOn, sizeof mouseOn - 1);
        entered = 1;
        resized = 1;  // the screen was cleared: everything is drawn again
        wake();
    }
    errno = saved;
}

// The terminal touched from the background (SIGTTOU, SIGTTIN): stop, as by default, until
// continued; the call that touched the terminal then tries again. Asked to end meanwhile, the
// program ends here instead: stopped again on every try, it would never reach its own way out.
void onBackground(int sig) {
    if (haltSig != 0) {
        entered = 0;
        ::signal(haltSig, SIG_DFL);
        ::raise(haltSig);
        ::_exit(128 + haltSig);
    }
    int saved = errno;
    stopAsByDefault(sig, onBackground);
    errno = saved;
}

void onCrash(int sig) {
    restoreNow();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

bool enter(int inFd, int outFd, bool mouse, std::string& error) {
    if (!::isatty(inFd) || !::isatty(outFd)) {
        error = "standard input and output must be a terminal";
        return false;
    }
    struct termios t;
    if (::tcgetattr(inFd, &t) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    ttyIn = inFd;
    ttyOut = outFd;
    savedTermios = t;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                        IXANY);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 0;  // reads never block: poll() does the waiting
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(inFd, TCSANOW, &t) != 0) {
        error = std::string("cannot switch the terminal to raw mode: ") + std::strerror(errno);
        return false;
    }
    rawTermios = t;
    mouseReports = mouse;
    entered = 1;
    writeAll(outFd, enterModes, sizeof enterModes - 1);
    if (mouse) writeAll(outFd, mouseOn, sizeof mouseOn - 1);
    return true;
}

void leave() {
    if (!entered) return;
    if (!inForeground()) {
        entered = 0;
        return;
    }
    writeAll(ttyOut, restoreModes, sizeof restoreModes - 1);
    // Reports the terminal sent before it saw "mouse off" are still on their way: read until
    // the line has been quiet a moment, so they do not land on the shell's prompt.
    char buf[256];
    for (int rounds = 0; rounds < 20; ++rounds) {
        struct pollfd p = {ttyIn, POLLIN, 0};
        if (::poll(&p, 1, 30) <= 0) break;
        if (::read(ttyIn, buf, sizeof buf) <= 0) break;
    }
    entered = 0;
    ::tcflush(ttyIn, TCIFLUSH);
    ::tcsetattr(ttyIn, TCSANOW, &savedTermios);
}

int installSignals() {
    if (installed) return wakePipe[0];
    if (::pipe(wakePipe) != 0) return -1;
    for (int fd : wakePipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    haltSig = 0;
    hangUpSeen = 0;
    resized = 0;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onResize;
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &sa, &oldActions[SIGWINCH]);
    sa.sa_handler = onEnding;
    for (int s : endingSignals) ::sigaction(s, &sa, &oldActions[s]);
    sa.sa_handler = onStop;
    ::sigaction(SIGTSTP, &sa, &oldActions[SIGTSTP]);
    sa.sa_handler = onBackground;
    for (int s : backgroundSignals) ::sigaction(s, &sa, &oldActions[s]);
    sa.sa_handler = SIG_IGN;
    for (int s : ignoredSignals) ::sigaction(s, &sa, &oldActions[s]);
    sa.sa_handler = onCrash;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : crashSignals) ::sigaction(s, &sa, &oldActions[s]);
    installed = true;
    return wakePipe[0];
}

void removeSignals() {
    if (!installed) return;
    ::sigaction(SIGWINCH, &oldActions[SIGWINCH], nullptr);
    ::sigaction(SIGTSTP, &oldActions[SIGTSTP], nullptr);
    for (int s : endingSignals) ::sigaction(s, &oldActions[s], nullptr);
    if (haltSig == SIGHUP || hangUpSeen) {
        // The terminal hung up: the SIGHUP that the shell passes on may come only now, while
        // the run finishes its last job. It ends nothing more (a handler, unlike SIG_IGN, is
        // not handed on to the commands started from here).
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sigemptyset(&sa.sa_mask);
        sa.sa_handler = [](int) {};
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGHUP, &sa, nullptr);
    }
    for (int s : backgroundSignals) ::sigaction(s, &oldActions[s], nullptr);
    for (int s : ignoredSignals) ::sigaction(s, &oldActions[s], nullptr);
    for (int s : crashSignals) ::sigaction(s, &oldActions[s], nullptr);
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
    installed = false;
}

int haltSignal() { return haltSig; }

void noteHangUp() { hangUpSeen = 1; }

bool takeResize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

void drainWakeups() {
    char buf[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], buf, sizeof buf) > 0) {}
}

}  // namespace qm::terminalModes
