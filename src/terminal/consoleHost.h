#pragma once
// The machine's host on a real terminal: shows video memory in the terminal's top-left 80x25
// cells, turns typed keys and mouse reports into BIOS keys and mouse-driver events, and lets
// time pass without using the CPU while the program waits.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/host.h"
#include "terminal/inputDecoder.h"
#include "terminal/screenPainter.h"

namespace qm {

struct ConsoleOptions {
    bool mono = false;       // the monochrome look
    bool mouse = true;       // ask the terminal for mouse reports
    bool trueColor = false;  // 24-bit colours (COLORTERM says the terminal has them)
    int inFd = 0, outFd = 1;
    int escDelayMs = 25;  // how long a lone ESC waits for the rest of a key's sequence
};

class ConsoleHost final : public Host {
public:
    explicit ConsoleHost(ConsoleOptions options);
    ~ConsoleHost() override;  // restores the terminal
    ConsoleHost(const ConsoleHost&) = delete;
    ConsoleHost& operator=(const ConsoleHost&) = delete;

    // Raw mode, alternate screen, signal handlers. False with the reason when the terminal
    // cannot be taken over (not a terminal, settings refused).
    bool open(std::string& error);
    // Back to the terminal as it was; safe to call more than once.
    void close();

    // The signal that ended the run (SIGTERM, SIGHUP, SIGINT ...; SIGHUP too when the terminal
    // went away); 0 while none did.
    int haltSignal() const { return haltSignal_; }

    void idle(Machine& m) override;
    void busy(Machine& m) override;
    void spin(Machine& m, uint32_t iterations) override;
    void beep(Machine& m) override;

private:
    using Clock = std::chrono::steady_clock;

    // Waits up to `timeout` (a negative one: for good) for terminal input or a signal, then
    // takes what came.
    void pump(Machine& m, std::chrono::microseconds timeout);
    void readInput(Machine& m);
    void deliver(Machine& m);
    void checkHalt();
    // Brings the terminal up to date with the machine's screen and cursor.
    void paint(Machine& m);
    void paintIfDue(Machine& m);
    // Reads the window size; a change clears the terminal so everything is drawn again. While
    // the terminal is too small, input is refused (deliver) and held buttons let go.
    void checkSize(Machine* machine = nullptr);
    void send(const std::string& bytes);
    void hungUp();

    ConsoleOptions options_;
    ScreenPainter painter_;
    InputDecoder decoder_;
    std::vector<InputEvent> events_;
    std::string out_;
    int wakeFd_ = -1;
    bool opened_ = false;
    bool tooSmall_ = false;
    uint16_t heldButtons_ = 0;  // as the last mouse report gave them
    int rows_ = 0, cols_ = 0;
    int haltSignal_ = 0;
    Clock::time_point lastCheck_{};  // when a busy program last had the terminal checked
    // A busy program's input polls from one look at the clock to the next.
    uint32_t pollsPerLook_ = 1;
    Clock::time_point lastLook_{};
    Clock::time_point lastPaint_{};
    // What the last paint showed, so an unchanged screen costs one comparison.
    struct Shown {
        uint8_t video[screenRows * screenCols * 2];
        bool cursorVisible;
        uint8_t cursorRow, cursorCol;
        bool pointerShown;
        int pointerRow, pointerCol;
        bool operator==(const Shown&) const = default;
    } shown_{};
    bool shownValid_ = false;
};

}  // namespace qm
