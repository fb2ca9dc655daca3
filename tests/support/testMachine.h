#pragma once
// The test machine: a Machine whose host is the test. The program runs on its own thread and
// hands control back whenever it waits for input (it releases its time slice, or reads a key
// with none in the buffer), so a test reads like a user at the keyboard: type, settle, look.
// A wait with a key in the buffer and no button held fails the test: the program stopped
// with input it could have taken.
//
// Drives are real temporary directories (removed at the end). Busy loops cost no time and are
// counted. The printer is a capture with scriptable faults.
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "program/program.h"
#include "machine/machine.h"

namespace qm::test {

// A fault the capture printer shows once it has been given `afterBytes` bytes.
enum class PrinterFault { none, paperOut, offLine, notReady };

struct TestMachineOptions {
    // Drive letters to map; each gets a fresh temporary directory. Default: C: only.
    std::vector<char> drives{'C'};
    char startDrive = 'C';
    std::string startDir;  // DOS path of the start directory ("\\SUB"); created on disk
    bool mono = false;
    bool mouse = true;
    bool printer = true;  // false: no printer target (port address 0)
    // A real printer target ("path", "|command") in place of the capture; printed() is then
    // empty and printerFault does nothing.
    std::string printerTarget;
    std::optional<std::string> virtualAutoexec;
    char virtualAutoexecDrive = 'C';
    // Drives that are disks of a given size in bytes (DriveMapping::capacity); the rest are as
    // large as the file system under the temporary directory.
    std::vector<std::pair<char, uint64_t>> capacities;
};

class TestMachine final : public Host {
public:
    explicit TestMachine(TestMachineOptions options = {});
    ~TestMachine() override;  // halts a program still running, removes the drives
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // Starts `program` on its own thread and returns once it waits for input or has ended.
    void start(std::function<int(Machine&)> program);
    // Starts the real program of the given build.
    void startQuillmate(Build build = Build::biosPrinter);
    // Lets the program run until it waits for input, or ends.
    void settle();

    // Input; each settles afterwards.
    void press(std::string_view keyName);                  // "F1", "Alt-C", "PgDn", "Enter", "y" ...
    void type(std::string_view text);                      // one key per character, settling after each
    void pushKey(uint16_t biosWord);                       // a raw (scan, char) word
    void pushKeys(std::initializer_list<uint16_t> words);  // all at once, then one settle
    void mouseMoveCell(int row, int col);                  // to the cell's top-left pixel
    void mouseMovePixels(int x, int y);
    void mouseDown(int button = 0);  // 0 left, 1 right, 2 middle (physical)
    void mouseUp(int button = 0);
    void click(int row, int col, int button = 0);  // move, press, release
    // Holds `button` down until the program has read it held `repeats` times (a loop that
    // repeats while a button is held reads it once per repeat), then lets it go and settles.
    // Counted in the program's own reads, so no clock is involved.
    void holdButton(int button, unsigned repeats);
    // While the program runs: `step` is called on the program's thread at each of its input
    // polls and waits (a wait does not hand control back meanwhile), and at each
    // counted busy loop (a pause), until it returns false; then the program runs on until it
    // waits. It may move the mouse, push keys or look at the screen.
    void duringPolls(std::function<bool(Machine&)> step);
    // `watch` is called on the program's thread at each of its busy loops (pauses and beeps)
    // with the loop's length, so a test can look at what stands on the screen meanwhile; an
    // empty function stops it. Set it only while the program waits.
    void duringSpins(std::function<void(uint32_t)> watch);

    // The screen as the program wrote it (video memory, without the mouse pointer).
    std::string rowText(int row) const;  // 80 characters, code page 437 bytes as they are
    std::string screenText() const;      // 25 rows joined by '\n'
    uint8_t charAt(int row, int col) const;
    uint8_t attrAt(int row, int col) const;
    void cursor(int& row, int& col) const;

    // The printer: every byte handed to the target so far (flushed first when quiet).
    std::string printed();
    void printerFault(PrinterFault fault, uint64_t afterBytes = 0);

    // The DOS date and time from now on: this moment in local time, standing still (seconds
    // and hundredths 0). Until it is set the machine reads the real clock.
    void setClock(int year, int month, int day, int hour, int minute);
    // A file's modification time as a local date and time (what DOS reports as its stamp).
    void setFileTime(const std::string& relative, int year, int month, int day, int hour, int minute,
                     char drive = 'C');

    uint64_t beeps() const;
    uint64_t spinIterations() const;  // busy-loop iterations since the start
    uint64_t idles() const;           // times the program handed control back

    // Files on a drive's host directory; `relative` uses '/' ("SUB/FILE.TXT").
    std::filesystem::path root(char drive = 'C') const;
    void writeFile(const std::string& relative, std::string_view content, char drive = 'C');
    std::string readFile(const std::string& relative, char drive = 'C') const;
    bool fileExists(const std::string& relative, char drive = 'C') const;

    bool ended() const;
    int exitCode() const;  // -1 while running or when halted
    // Why Quillmate's settings were not saved at its exit, as the line after the run says it.
    const std::string& settingsNotSaved() const { return settingsNotSaved_; }
    Machine& machine();

    // Host.
    void idle(Machine& m) override;
    void busy(Machine& m) override;
    void spin(Machine& m, uint32_t iterations) override;
    void beep(Machine& m) override;
    void localNow(std::tm& local, int& hundredths) override;

private:
    void runUntilQuiet();
    void checkHalt();
    void runPollStep(Machine& m);

    TestMachineOptions options_;
    std::vector<std::pair<char, std::filesystem::path>> roots_;
    std::filesystem::path base_;
    struct Capture;
    Capture* capture_ = nullptr;  // owned by the machine's printer port
    std::unique_ptr<Machine> machine_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool programTurn_ = false;  // who holds the baton
    bool running_ = false;
    bool ended_ = false;
    bool halt_ = false;
    int exitCode_ = -1;
    std::string settingsNotSaved_;
    std::function<bool(Machine&)> pollStep_;   // set by duringPolls, run on the program's thread
    std::function<void(uint32_t)> spinWatch_;  // set by duringSpins, run on the program's thread
    uint64_t spins_ = 0, idles_ = 0, busies_ = 0;
    std::optional<std::tm> clock_;
};

}  // namespace qm::test
