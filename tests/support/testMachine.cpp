/*
 * Runs a program on its own thread and passes a baton, programTurn_ guarded by mutex_, between it
 * and the test thread, so that the two take turns on the machine. Input methods change the machine
 * first and then settle: runUntilQuiet gives the baton to the program and sleeps until idle, or
 * the program's end, gives it back. Poll steps and spin watches run on the program's thread,
 * inside the host callbacks, while the test thread sleeps. A program is stopped by setting halt_,
 * which those callbacks turn into a MachineHalt exception that unwinds it.
 */
#include "support/testMachine.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frame/frame.h"
#include "machine/bios/keyCodes.h"
#include "machine/devices/printerPort.h"
#include "printertargets/printerTargets.h"
#include "support/keyNames.h"
#include "support/machineProbe.h"

namespace qm::test {

namespace fs = std::filesystem;

// The capture printer: keeps every byte and shows the scripted fault once enough came.
struct TestMachine::Capture final : PrinterTarget {
    std::string bytes;
    PrinterFault fault = PrinterFault::none;
    uint64_t faultAfter = 0;

    // With faultAfter 0 the fault shows from the start; with 10 it shows once the accepted count
    // reaches 10, and the status is ready up to 9.
    bool faulted(uint64_t accepted) const { return fault != PrinterFault::none && accepted >= faultAfter; }
    uint8_t status(uint64_t accepted) override {
        if (!faulted(accepted)) return lptStatus::ready;
        switch (fault) {
        case PrinterFault::paperOut:  // busy, out of paper, error line active
            return uint8_t(lptStatus::paperEnd | lptStatus::select | lptStatus::ack | 0x07);
        case PrinterFault::offLine:  // busy, deselected, error line active
            return uint8_t(lptStatus::ack | 0x07);
        default:  // not ready: busy with the error line active
            return uint8_t(lptStatus::select | lptStatus::ack | 0x07);
        }
    }
    // Takes the bytes even while a fault is set: a fault shows only through status.
    bool write(const uint8_t* data, size_t size) override {
        bytes.append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    void flush() override {}
    std::string describe() const override { return "test capture"; }
};

namespace {
fs::path makeTempBase() {
    // mkdtemp writes the chosen name over the X's in place, so templ holds the real directory
    // afterwards.
    std::string templ = (fs::temp_directory_path() / "qmtest-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

constexpr auto settleLimit = std::chrono::seconds(60);
}  // namespace

TestMachine::TestMachine(TestMachineOptions options) : options_(std::move(options)) {
    base_ = makeTempBase();
    MachineConfig config;
    for (char letter : options_.drives) {
        char up = char(std::toupper(static_cast<unsigned char>(letter)));
        // Letters are folded both ways: 'c' and 'C' both give drive C on the host directory "c"
        // under the base.
        fs::path dir = base_ / std::string(1, char(std::tolower(static_cast<unsigned char>(up))));
        fs::create_directories(dir);
        roots_.emplace_back(up, dir);
        uint64_t capacity = 0;
        for (const auto& [drive, bytes] : options_.capacities)
            if (std::toupper(static_cast<unsigned char>(drive)) == up) capacity = bytes;
        config.drives.push_back({up, dir.string(), capacity});
    }
    config.startDrive = options_.startDrive;
    config.startDirectory = options_.startDir;
    if (!options_.startDir.empty()) {
        // "\\SUB\\DEEP" becomes "SUB/DEEP". The leading slashes have to go, because joining an
        // absolute path to the drive's root would replace the root. The drives must be mapped by
        // now, since root() looks them up.
        std::string rel = options_.startDir;
        for (char& c : rel)
            if (c == '\\') c = '/';
        while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
        fs::create_directories(root(options_.startDrive) / rel);
    }
    config.mono = options_.mono;
    config.mouse = options_.mouse;
    if (options_.printer && !options_.printerTarget.empty()) {
        config.printer = makePrinterTarget(options_.printerTarget);
    } else if (options_.printer) {
        auto capture = std::make_unique<Capture>();
        // The plain pointer is taken before ownership moves into the configuration; it serves
        // printed() and printerFault() for as long as the machine lives.
        capture_ = capture.get();
        config.printer = std::move(capture);
    }
    config.virtualAutoexec = options_.virtualAutoexec;
    config.virtualAutoexecDrive = options_.virtualAutoexecDrive;
    config.host = this;
    machine_ = std::make_unique<Machine>(std::move(config));
}

TestMachine::~TestMachine() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            halt_ = true;
            // Both flags are needed: the baton wakes a thread asleep in idle or still waiting to
            // begin, and halt_ makes it unwind instead of going on.
            programTurn_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // The machine can go only after the join, since the program uses it until then, and it goes
    // before the directories its drives stand on are removed.
    machine_.reset();
    std::error_code ec;
    fs::remove_all(base_, ec);
}

void TestMachine::start(std::function<int(Machine&)> program) {
    ASSERT_FALSE(thread_.joinable()) << "the test machine runs one program";
    // Set before the thread exists, because runUntilQuiet returns at once while nothing is
    // running.
    running_ = true;
    thread_ = std::thread([this, program = std::move(program)] {
        {
            std::unique_lock lock(mutex_);
            // The program does not begin until the runUntilQuiet at the end of start hands over
            // the baton.
            cv_.wait(lock, [this] { return programTurn_; });
        }
        int code = -1;
        std::string failure;
        try {
            if (!halt_) code = program(*machine_);
        } catch (const MachineHalt&) {
            code = -1;
        } catch (const std::exception& e) {
            // An exception leaving the thread's function would end the whole test process, so it
            // is kept as text and reported as a test failure.
            failure = e.what();
        } catch (...) {
            failure = "unknown exception";
        }
        std::lock_guard lock(mutex_);
        if (!failure.empty()) ADD_FAILURE() << "the program threw: " << failure;
        exitCode_ = code;
        ended_ = true;
        running_ = false;
        // Given back under the same lock that sets ended_ and exitCode_, so the test thread wakes
        // to a complete result.
        programTurn_ = false;
        cv_.notify_all();
    });
    runUntilQuiet();
}

void TestMachine::startQuillmate(Build build) {
    start([this, build](Machine& m) { return runProgram(m, build, &settingsNotSaved_); });
}

// Once the program has ended this returns at once, so input given later changes the machine but
// wakes nobody.
void TestMachine::runUntilQuiet() {
    std::unique_lock lock(mutex_);
    if (ended_ || !running_) return;
    programTurn_ = true;
    cv_.notify_all();
    if (!cv_.wait_for(lock, settleLimit, [this] { return !programTurn_; })) {
        ADD_FAILURE() << "the program did not wait for input within " << settleLimit.count() << " s";
        // The program notices halt_ only in a host callback, so the test thread waits on until the
        // baton comes back rather than touch the machine while the program runs.
        halt_ = true;
        cv_.wait(lock, [this] { return !programTurn_; });
    }
}

void TestMachine::settle() { runUntilQuiet(); }

void TestMachine::press(std::string_view keyName) {
    auto word = biosKeyFromName(keyName);
    if (!word) {
        ADD_FAILURE() << "no key named \"" << keyName << "\"";
        return;
    }
    pushKey(*word);
}

void TestMachine::type(std::string_view text) {
    for (char c : text) {
        auto word = biosKeyFromChar(uint8_t(c));
        if (!word) {
            ADD_FAILURE() << "no key types byte " << int(uint8_t(c));
            continue;
        }
        pushKey(*word);
    }
}

void TestMachine::pushKey(uint16_t biosWord) {
    EXPECT_TRUE(machine_->pushKey(biosWord)) << "keyboard ring full";
    settle();
}

// All the words stand in the ring before the program runs, so it can find later keys without
// waiting; type() instead settles after each one.
void TestMachine::pushKeys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) EXPECT_TRUE(machine_->pushKey(w)) << "keyboard ring full";
    settle();
}

void TestMachine::mouseMovePixels(int x, int y) {
    machine_->mouse().hostMove(x, y);
    settle();
}

// A cell is 8 by 8 pixels: row 3, column 10 is x 80, y 24.
void TestMachine::mouseMoveCell(int row, int col) { mouseMovePixels(col * 8, row * 8); }

void TestMachine::mouseDown(int button) {
    // Only this button's bit changes, so others already held stay down: with left held (1),
    // pressing right (1u << 1) gives 3.
    machine_->mouse().hostButtons(uint16_t(machine_->mouse().buttons() | (1u << button)));
    settle();
}

void TestMachine::mouseUp(int button) {
    machine_->mouse().hostButtons(uint16_t(machine_->mouse().buttons() & ~(1u << button)));
    settle();
}

// Each of the three steps settles, so the program has a chance to see the move, the press and the
// release separately.
void TestMachine::click(int row, int col, int button) {
    mouseMoveCell(row, col);
    mouseDown(button);
    mouseUp(button);
}

void TestMachine::holdButton(int button, unsigned repeats) {
    Mouse& mouse = machine_->mouse();
    const auto bit = uint16_t(1u << button);
    // The count runs on through the machine's life, so only the difference matters: from 5 reads,
    // a hold of 3 repeats lets go at 8.
    const uint64_t start = MachineProbe::heldReads(*machine_, button);
    // A program that stops reading the mouse (waiting for a key) must not keep the test here.
    constexpr uint64_t stallLimit = 100000;
    uint64_t last = start, pollsSinceRead = 0;
    bool stalled = false;
    // Set directly, not through mouseDown, which would settle and let the program read the button
    // before the counting step is in place.
    mouse.hostButtons(uint16_t(mouse.buttons() | bit));
    duringPolls([&](Machine& m) {
        uint64_t reads = MachineProbe::heldReads(m, button);
        if (reads != last) {
            last = reads;
            pollsSinceRead = 0;
        } else if (++pollsSinceRead > stallLimit) {
            stalled = true;
        }
        // Returning true keeps the step alive for another poll. Otherwise the button is let go on
        // the program's thread, before the program can read it again, and the step ends.
        if (reads - start < repeats && !stalled) return true;
        m.mouse().hostButtons(uint16_t(m.mouse().buttons() & ~bit));
        return false;
    });
    if (stalled)
        ADD_FAILURE() << "the program stopped reading the held button after " << last - start << " of " << repeats
                      << " repeats";
}

// The step is stored before the baton is handed over; the program's thread then calls it from
// idle, busy and spin until it returns false.
void TestMachine::duringPolls(std::function<bool(Machine&)> step) {
    {
        std::lock_guard lock(mutex_);
        pollStep_ = std::move(step);
    }
    runUntilQuiet();
    std::lock_guard lock(mutex_);
    pollStep_ = nullptr;  // the program ended with the step still wanting polls
}

std::string TestMachine::rowText(int row) const {
    // A row outside 0 to 24 gives 80 blanks, so the result is 80 characters long in either case.
    std::string s(80, ' ');
    if (row < 0 || row > 24) return s;
    const uint8_t* v = machine_->videoMemory() + row * 160;
    for (int c = 0; c < 80; ++c) s[size_t(c)] = char(v[c * 2]);
    return s;
}

std::string TestMachine::screenText() const {
    std::string s;
    for (int r = 0; r < 25; ++r) {
        if (r) s += '\n';
        s += rowText(r);
    }
    return s;
}

uint8_t TestMachine::charAt(int row, int col) const {
    if (row < 0 || row > 24 || col < 0 || col > 79) return 0;
    // A cell is two bytes, character then attribute, with 80 cells to a row: row 2, column 5 has
    // its character at offset 330 and its attribute at 331.
    return machine_->videoMemory()[(row * 80 + col) * 2];
}

uint8_t TestMachine::attrAt(int row, int col) const {
    if (row < 0 || row > 24 || col < 0 || col > 79) return 0;
    return machine_->videoMemory()[(row * 80 + col) * 2 + 1];
}

void TestMachine::cursor(int& row, int& col) const {
    uint8_t r = 0, c = 0;
    machine_->videoGetCursorPosition(r, c);
    row = r;
    col = c;
}

std::string TestMachine::printed() {
    if (!capture_) return {};
    // Flushed first, so that bytes the port still holds reach the capture before it is read.
    machine_->printerPort().flush();
    return capture_->bytes;
}

void TestMachine::printerFault(PrinterFault fault, uint64_t afterBytes) {
    if (!capture_) return;
    capture_->fault = fault;
    capture_->faultAfter = afterBytes;
}

uint64_t TestMachine::beeps() const { return MachineProbe::beepCount(*machine_); }
uint64_t TestMachine::spinIterations() const { return spins_; }
uint64_t TestMachine::idles() const { return idles_; }

fs::path TestMachine::root(char drive) const {
    char up = char(std::toupper(static_cast<unsigned char>(drive)));
    for (const auto& [letter, dir] : roots_)
        if (letter == up) return dir;
    ADD_FAILURE() << "drive " << drive << ": is not mapped";
    return base_;
}

void TestMachine::writeFile(const std::string& relative, std::string_view content, char drive) {
    fs::path p = root(drive) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    ASSERT_TRUE(out.good()) << "could not write " << p;
}

// A missing file reads as an empty string, just like an empty one; fileExists tells them apart.
std::string TestMachine::readFile(const std::string& relative, char drive) const {
    std::ifstream in(root(drive) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TestMachine::fileExists(const std::string& relative, char drive) const {
    return fs::exists(root(drive) / relative);
}

bool TestMachine::ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

int TestMachine::exitCode() const {
    std::lock_guard lock(mutex_);
    return exitCode_;
}

Machine& TestMachine::machine() { return *machine_; }

// ---- host side, on the program's thread ----------------------------------------------------

void TestMachine::checkHalt() {
    bool halt;
    {
        std::lock_guard lock(mutex_);
        halt = halt_;
    }
    if (halt) throw MachineHalt{};
}

// The step of duringPolls. The test thread waits meanwhile, so no lock is held around it.
void TestMachine::runPollStep(Machine& m) {
    checkHalt();
    // The step is dropped only after its call has returned, since clearing it from within would
    // destroy the function while it runs.
    if (!pollStep_(m)) pollStep_ = nullptr;
}

void TestMachine::idle(Machine& m) {
    // While a step is set, a wait returns at once and keeps the baton, so the program polls again;
    // such waits are not counted in idles_.
    if (pollStep_) {
        runPollStep(m);
        return;
    }
    // Waiting out a held button (a release) may leave a key for later; nothing else may.
    if (m.bdaWord(bda::keyboardHead) != m.bdaWord(bda::keyboardTail) && m.mouse().buttons() == 0)
        ADD_FAILURE() << "the program waits for input with a key in the keyboard buffer";
    std::unique_lock lock(mutex_);
    ++idles_;
    programTurn_ = false;
    cv_.notify_all();
    // The program sleeps here between inputs, and halt_ is checked right after waking because the
    // destructor wakes it this way too.
    cv_.wait(lock, [this] { return programTurn_; });
    if (halt_) throw MachineHalt{};
}

void TestMachine::busy(Machine& m) {
    ++busies_;
    checkHalt();
    if (pollStep_) runPollStep(m);
}

void TestMachine::spin(Machine& m, uint32_t iterations) {
    spins_ += iterations;
    // The watch runs before the halt check and the poll step, so it sees the screen as it stood
    // when the pause began.
    if (spinWatch_) spinWatch_(iterations);
    checkHalt();
    if (pollStep_) runPollStep(m);
}

void TestMachine::duringSpins(std::function<void(uint32_t)> watch) { spinWatch_ = std::move(watch); }

// The machine counts beeps itself, and beeps() reads that count through MachineProbe.
void TestMachine::beep(Machine&) {}

namespace {
std::tm localMoment(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Minus one lets mktime work out whether daylight saving applies at that date, so the hour
    // asked for is the local hour.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);  // normalises and fills in the weekday
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}
}  // namespace

void TestMachine::setClock(int year, int month, int day, int hour, int minute) {
    std::lock_guard lock(mutex_);
    clock_ = localMoment(year, month, day, hour, minute);
}

void TestMachine::localNow(std::tm& local, int& hundredths) {
    {
        std::lock_guard lock(mutex_);
        if (clock_) {
            local = *clock_;
            hundredths = 0;
            return;
        }
    }
    Host::localNow(local, hundredths);
}

void TestMachine::setFileTime(const std::string& relative, int year, int month, int day, int hour, int minute,
                              char drive) {
    std::tm tm = localMoment(year, month, day, hour, minute);
    std::time_t t = std::mktime(&tm);
    // Access and modification time are both set, to the whole second.
    timespec times[2] = {{t, 0}, {t, 0}};
    fs::path path = root(drive) / relative;
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path.string());
}

}  // namespace qm::test
