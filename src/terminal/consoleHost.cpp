#include "terminal/consoleHost.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/machine.h"
#include "terminal/terminalModes.h"

namespace qm {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// A wait for input (the program released its time slice) sleeps until the terminal sends
// something, a signal or a resize comes, or a lone ESC's delay runs out: the program asks
// for no timer of its own while it waits (it shows no running clock), so nothing else could
// change what it would see.
constexpr microseconds forever{-1};
// A busy program draws at most this often (about 60 frames a second) ...
constexpr milliseconds paintInterval{16};
// ... and has the terminal checked at most this often.
constexpr microseconds busyCheckInterval{1000};
// A busy program that polls often has us look at the clock (and for a signal that ends the run)
// only every so many polls: as many as took about this long at the rate of the last ones, and
// never more than busyLookStride, so a key is seen well within a millisecond also when the
// polls suddenly come slower. The machine counts the polls between (Machine::skipPolls).
constexpr microseconds busyLookInterval{50};
constexpr uint32_t busyLookStride = 32;
// A busy loop of the PC: 60000 iterations take about 40 ms.
constexpr double microsecondsPerIteration = 40000.0 / 60000.0;

// The request shown while the terminal is smaller than the screen, with the ways to start the
// common terminals at the right size, in lines at most `cols` wide.
std::vector<std::string> enlargeRequest(int cols, int rows) {
    char first[96];
    std::snprintf(first, sizeof first, "Please enlarge the terminal to 80x25 (it is %dx%d now).", cols, rows);
    const std::string how =
        "Make the window larger, or start the terminal at that size: xterm -geometry 80x25, "
        "urxvt -geometry 80x25, gnome-terminal --geometry=80x25. In tmux the window is the "
        "terminal less the status line: a terminal of 80x26, or tmux set status off.";
    std::vector<std::string> lines;
    for (const std::string& text : {std::string(first), std::string(), how}) {
        std::string line;
        size_t at = 0;
        while (at <= text.size()) {
            size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(at, end - at);
            at = end + 1;
            while (word.size() > static_cast<size_t>(cols)) {  // a word wider than the terminal
                if (!line.empty()) lines.push_back(std::move(line)), line.clear();
                lines.push_back(word.substr(0, static_cast<size_t>(cols)));
                word.erase(0, static_cast<size_t>(cols));
            }
            if (line.empty()) line = word;
            else if (line.size() + 1 + word.size() <= static_cast<size_t>(cols)) line += " " + word;
            else lines.push_back(std::move(line)), line = word;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

ConsoleHost::ConsoleHost(ConsoleOptions options)
    : options_(options), painter_(PainterOptions{options.mono, options.trueColor}),
      decoder_(InputDecoderOptions{options.escDelayMs, false}) {}

ConsoleHost::~ConsoleHost() { close(); }

bool ConsoleHost::open(std::string& error) {
    if (opened_) return true;
    wakeFd_ = terminalModes::installSignals();
    if (wakeFd_ < 0) {
        error = "cannot set up signal handling";
        return false;
    }
    if (!terminalModes::enter(options_.inFd, options_.outFd, options_.mouse, error)) {
        terminalModes::removeSignals();
        wakeFd_ = -1;
        return false;
    }
    opened_ = true;
    lastPaint_ = lastCheck_ = Clock::now();
    checkSize();
    return true;
}

void ConsoleHost::close() {
    if (!opened_) return;
    opened_ = false;
    terminalModes::leave();
    terminalModes::removeSignals();
    wakeFd_ = -1;
}

void ConsoleHost::send(const std::string& bytes) {
    out_ += bytes;
    const char* p = out_.data();
    size_t n = out_.size();
    while (n > 0) {
        ssize_t w = ::write(options_.outFd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                struct pollfd pf = {options_.outFd, POLLOUT, 0};
                ::poll(&pf, 1, 100);
                continue;
            }
            hungUp();  // the terminal is gone
            break;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    out_.clear();
}

void ConsoleHost::checkSize(Machine* machine) {
    struct winsize ws {};
    int rows = 0, cols = 0;
    if (::ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
    } else {
        rows = screenRows;  // size unknown: assume it fits
        cols = screenCols;
    }
    if (rows == rows_ && cols == cols_) return;
    rows_ = rows;
    cols_ = cols;
    const bool wasTooSmall = tooSmall_;
    tooSmall_ = rows < screenRows || cols < screenCols;
    // A button held as the screen went out of sight is let go (its release may never be seen),
    // and what is left of a paste goes: neither acts on a screen nobody sees.
    if (tooSmall_ && !wasTooSmall && machine) {
        if (machine->mouse().installed()) machine->mouse().hostButtons(0);
        machine->dropPaste();
    }
    // A resized terminal may have reflowed or dropped what it showed: start over, in the PC's
    // black, which is also what shows beside and below the screen in a larger window.
    std::string s = painter_.attributeSequence(0x07) + "\x1b[H\x1b[2J";
    painter_.invalidate();
    shownValid_ = false;
    if (tooSmall_) {
        s += "\x1b[?25l";
        int row = 0;
        for (const std::string& line : enlargeRequest(cols, rows)) {
            if (++row > rows) break;
            s += "\x1b[" + std::to_string(row) + ";1H" + line;
        }
    }
    send(s);
}

void ConsoleHost::paint(Machine& m) {
    lastPaint_ = Clock::now();
    if (!opened_ || tooSmall_) return;
    Shown now{};
    std::memcpy(now.video, m.videoMemory(), sizeof now.video);
    now.cursorVisible = m.cursorVisible();
    m.videoGetCursorPosition(now.cursorRow, now.cursorCol);
    now.pointerShown = m.mouse().pointerShown();
    if (now.pointerShown) m.mouse().pointerCell(now.pointerRow, now.pointerCol);
    if (shownValid_ && now == shown_) return;
    shown_ = now;
    shownValid_ = true;
    uint16_t cells[screenRows * screenCols];
    for (int r = 0; r < screenRows; ++r)
        for (int c = 0; c < screenCols; ++c) cells[r * screenCols + c] = m.shownCell(r, c);
    painter_.paint(cells, now.cursorVisible, now.cursorRow, now.cursorCol, out_);
    if (!out_.empty()) send("");
}

void ConsoleHost::paintIfDue(Machine& m) {
    if (Clock::now() - lastPaint_ >= paintInterval) paint(m);
}

// The terminal is gone (a read or a write failed, or it reported a hang-up): the run ends as on
// SIGHUP, and the SIGHUP that the kernel and the shell send may still be on its way.
void ConsoleHost::hungUp() {
    haltSignal_ = SIGHUP;
    terminalModes::noteHangUp();
}

void ConsoleHost::checkHalt() {
    if (haltSignal_ == 0) haltSignal_ = terminalModes::haltSignal();
    if (haltSignal_ != 0) throw MachineHalt{};
}

void ConsoleHost::readInput(Machine& m) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(options_.inFd, buf, sizeof buf);
        if (n > 0) {
            decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), events_);
            if (static_cast<size_t>(n) < sizeof buf) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) hungUp();  // EIO: the terminal hung up
        break;
    }
    deliver(m);
}

void ConsoleHost::deliver(Machine& m) {
    bool refused = false;
    // Keys that came in one read (a paste the terminal did not mark, keys sent by a tool, what
    // was typed while the program was busy) wait outside the ring as a marked paste does, so
    // none is lost to its fifteen places; a screen that empties the ring drops them all.
    const bool burst = std::count_if(events_.begin(), events_.end(),
                                     [](const InputEvent& e) { return e.kind != InputEvent::Kind::mouse; }) > 1;
    for (const InputEvent& e : events_) {
        if (tooSmall_) {
            // The screen cannot be seen: nothing acts on the program blindly. A key or a
            // press of a button is refused with a bell; moves are dropped quietly.
            if (e.kind != InputEvent::Kind::mouse || (e.buttons & ~heldButtons_) != 0) refused = true;
            if (e.kind == InputEvent::Kind::mouse) heldButtons_ = e.buttons;
            continue;
        }
        if (e.kind == InputEvent::Kind::paste || (burst && e.kind == InputEvent::Kind::key)) {
            m.pasteKey(e.key);  // waits for room in the ring
        } else if (e.kind == InputEvent::Kind::key) {
            m.pushKey(e.key);  // a full ring drops the key, as the PC's keyboard does
        } else if (e.kind == InputEvent::Kind::keypad) {
            if (burst) m.pasteKeypadKey(uint8_t(e.key));
            else m.pushKeypadKey(uint8_t(e.key));
        } else if (m.mouse().installed()) {
            m.mouse().hostMove(e.col * 8, e.row * 8);
            m.mouse().hostButtons(e.buttons);
        }
        if (e.kind == InputEvent::Kind::mouse) heldButtons_ = e.buttons;
    }
    events_.clear();
    if (refused) send("\a");
}

void ConsoleHost::pump(Machine& m, microseconds timeout) {
    if (!opened_) throw MachineHalt{};
    checkHalt();
    // A lone ESC (or a cut-off sequence, or a paste without its end) is held until its delay
    // has run out.
    if (decoder_.expireIfDue(events_)) {
        deliver(m);
        timeout = microseconds(0);
    } else if (decoder_.waiting()) {
        auto left = std::chrono::duration_cast<microseconds>(decoder_.dueAt() - Clock::now());
        if (timeout < microseconds(0) || left < timeout) timeout = std::max(left, microseconds(0));
    }
    struct pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(timeout.count() / 1000000);
    ts.tv_nsec = static_cast<long>(timeout.count() % 1000000) * 1000;
    int ready = ::ppoll(fds, 2, timeout < microseconds(0) ? nullptr : &ts, nullptr);
    if (ready < 0) {
        if (errno != EINTR) hungUp();
        checkHalt();
        return;
    }
    if (fds[1].revents) {
        terminalModes::drainWakeups();
        checkHalt();
        if (terminalModes::takeResize()) {
            rows_ = cols_ = 0;  // resized or continued after a stop: clear and draw it all
            checkSize(&m);
            paint(m);
        }
    }
    if (fds[0].revents & POLLIN) readInput(m);
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp();
    if (decoder_.expireIfDue(events_)) deliver(m);
    checkHalt();
}

void ConsoleHost::idle(Machine& m) {
    paint(m);
    pump(m, forever);
}

void ConsoleHost::busy(Machine& m) {
    checkHalt();
    const auto now = Clock::now();
    // The machine spares us the polls between two looks at the clock: as many as took
    // busyLookInterval at the rate of the last ones.
    const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastLook_).count();
    const uint64_t perPoll = uint64_t(took > 0 ? took : 1) / pollsPerLook_ + 1;
    pollsPerLook_ = uint32_t(std::clamp<uint64_t>(
        uint64_t(std::chrono::nanoseconds(busyLookInterval).count()) / perPoll, 1, busyLookStride));
    m.skipPolls(pollsPerLook_ - 1);
    lastLook_ = now;
    if (now - lastCheck_ < busyCheckInterval) return;
    lastCheck_ = now;
    pump(m, microseconds(0));
    paintIfDue(m);
}

void ConsoleHost::spin(Machine& m, uint32_t iterations) {
    // What the program drew before a pause (a message, a moving bar) is seen during it.
    paintIfDue(m);
    const auto end = Clock::now() + microseconds(static_cast<long long>(iterations * microsecondsPerIteration));
    for (;;) {
        auto left = std::chrono::duration_cast<microseconds>(end - Clock::now());
        if (left <= microseconds(0)) break;
        pump(m, std::min(left, std::chrono::duration_cast<microseconds>(paintInterval)));
        paintIfDue(m);  // drawn just before the pause began: shown within one frame
    }
    checkHalt();
}

void ConsoleHost::beep(Machine&) {
    if (opened_) send("\a");
}

}  // namespace qm
