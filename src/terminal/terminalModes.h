#pragma once
// The terminal's modes while the console runs, and their restore on every way out: a regular
// end, a signal that asks the program to end, and a crash (from a signal handler, with
// async-signal-safe calls only).
#include <string>

namespace qm::terminalModes {

// Raw mode on `inFd` (no echo, no line editing, no signals, no flow control, 8 bits), then the
// alternate screen, hidden cursor, no autowrap, normal cursor keys, the keypad in application
// mode, bracketed paste on, Alt sent as an ESC prefix (the terminal's own choice saved, for
// xterm) and, with `mouse`, mouse reports with any-motion tracking in SGR form. False with the
// reason when the descriptors are not a terminal.
bool enter(int inFd, int outFd, bool mouse, std::string& error);

// Everything enter() switched on is switched off again, late input (mouse reports still in
// flight) is read and dropped, and the terminal's own settings come back. Safe to call twice.
void leave();

// Signals: SIGWINCH and the ending signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF) write a byte into the returned descriptor, which the
// console watches in the same ppoll() as the terminal. SIGPIPE and SIGXFSZ are ignored: the
// write fails instead. The terminal is restored only while the program is in the foreground;
// an ending signal that comes while it is stopped in the background ends it once continued.
// SIGTSTP from outside gives the terminal back while stopped and takes it again on SIGCONT,
// reported as a resize so that everything is drawn again. A
// crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) restores the terminal, then dies as it would
// have. A second ending signal while the first is still unanswered restores and ends at once,
// but for a SIGHUP within a second of a first SIGHUP: a closing terminal sends two together.
int installSignals();
void removeSignals();
// The console found the terminal gone before any SIGHUP came: the SIGHUP still to come ends
// nothing more, as one after a first SIGHUP does not.
void noteHangUp();

// The ending signal received (0: none) and whether the window size changed since last asked.
int haltSignal();
bool takeResize();
// Empties the wake-up pipe.
void drainWakeups();

}  // namespace qm::terminalModes
