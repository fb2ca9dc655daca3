// The console on a pseudo-terminal: typed bytes reach the machine as BIOS keys and mouse
// events, the screen is drawn when the program waits, signals end the run, and the terminal's
// settings come back when the console closes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "machine/bios/keyCodes.h"
#include "machine/machine.h"
#include "support/machineProbe.h"
#include "terminal/consoleHost.h"

namespace qm {
namespace {

using Clock = std::chrono::steady_clock;

// How long a wait for the console may take before it counts as lost: generous, for a sanitizer
// build on a loaded machine. Every wait ends as soon as what it waits for has come.
constexpr auto patience = std::chrono::seconds(20);

class ConsoleHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        resize(80, 25);
        ASSERT_EQ(::tcgetattr(slave_, &before_), 0);

        ConsoleOptions o;
        o.inFd = o.outFd = slave_;
        host_ = std::make_unique<ConsoleHost>(o);
        MachineConfig config;
        config.host = host_.get();
        machine_ = std::make_unique<Machine>(std::move(config));
        std::string error;
        ASSERT_TRUE(host_->open(error)) << error;
    }
    void TearDown() override {
        if (host_) host_->close();
        machine_.reset();
        host_.reset();
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }

    void resize(int cols, int rows) {
        struct winsize ws {};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything the console has written to the terminal so far.
    std::string output() {
        std::string all;
        char buf[8192];
        for (;;) {
            struct pollfd p = {master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) break;
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            all.append(buf, static_cast<size_t>(n));
        }
        return all;
    }
    int keysWaiting() {
        Machine& m = *machine_;
        int head = m.bdaWord(bda::keyboardHead), tail = m.bdaWord(bda::keyboardTail);
        return ((tail - head + 32) % 32) / 2;
    }
    // Idles (as a waiting program does) until `count` keys wait or the patience has run out.
    std::vector<uint16_t> keys(int count) {
        auto end = Clock::now() + patience;
        while (keysWaiting() < count && Clock::now() < end) host_->idle(*machine_);
        std::vector<uint16_t> words;
        while (keysWaiting() > 0) words.push_back(machine_->keyRead());
        return words;
    }

    int master_ = -1, slave_ = -1;
    struct termios before_ {};
    std::unique_ptr<ConsoleHost> host_;
    std::unique_ptr<Machine> machine_;
};

TEST_F(ConsoleHostTest, TypedKeysBecomeBiosWords) {
    // clang-format would put each of two adjacent literals on a line of its own: the first ends a
    // hex escape.
    // clang-format off
    type("a\x1b[A\x1b[6~\x1bOQ\x1b" "b\x0e\r");
    EXPECT_EQ(keys(7), (std::vector<uint16_t>{0x1E61, key::up, key::pgDn, key::f(2),
                                              key::altLetter('B'), key::ctrlLetter('N'), key::enter}));
    // clang-format on
}

// A busy program (a print pass looks for Esc after every byte, and never waits) has the
// terminal read at its polls: a typed key and an ending signal reach it all the same.
TEST_F(ConsoleHostTest, ABusyProgramSeesKeysAndSignalsAtItsPolls) {
    type("a");
    uint16_t word = 0;
    auto end = Clock::now() + patience;
    while (!machine_->keyPeek(word) && Clock::now() < end) {}
    EXPECT_EQ(word, 0x1E61);
    EXPECT_EQ(machine_->keyRead(), 0x1E61);

    ::raise(SIGTERM);
    end = Clock::now() + patience;
    EXPECT_THROW(while (Clock::now() < end) machine_->keyPeek(word), MachineHalt);
    EXPECT_EQ(host_->haltSignal(), SIGTERM);
}

// Keys that arrive in one read (a paste the terminal did not mark, a tool typing) wait outside
// the ring, all of them and in order, as a marked paste does; emptying the ring drops the rest.
TEST_F(ConsoleHostTest, KeysOfOneReadWaitOutsideTheRing) {
    std::string burst;
    for (int i = 0; i < 40; ++i) burst += static_cast<char>('a' + i % 26);
    type(burst + "\x1b[B");
    auto end = Clock::now() + patience;
    while (MachineProbe::pastePending(*machine_) == 0 && Clock::now() < end) host_->idle(*machine_);
    EXPECT_EQ(keysWaiting(), 15);
    EXPECT_EQ(MachineProbe::pastePending(*machine_), 26u);
    std::string got;
    for (size_t i = 0; i < burst.size(); ++i) got += static_cast<char>(machine_->keyRead() & 0xFF);
    EXPECT_EQ(got, burst);
    EXPECT_EQ(machine_->keyRead(), key::down);

    type(burst);
    end = Clock::now() + patience;
    while (MachineProbe::pastePending(*machine_) == 0 && Clock::now() < end) host_->idle(*machine_);
    ASSERT_GT(MachineProbe::pastePending(*machine_), 0u);
    machine_->setBdaWord(bda::keyboardTail, machine_->bdaWord(bda::keyboardHead));  // the program flushes
    EXPECT_EQ(MachineProbe::pastePending(*machine_), 0u);
    EXPECT_EQ(keysWaiting(), 0);
}

// While the console runs, Alt with a key comes as ESC and the key (xterm would send the key
// with its eighth bit set): the terminal's own setting is saved first and brought back at the end.
TEST_F(ConsoleHostTest, AltSendsEscapeWhileTheConsoleRuns) {
    host_->close();
    output();
    std::string error;
    ASSERT_TRUE(host_->open(error)) << error;
    const std::string opened = output();
    const size_t save = opened.find("\x1b[?1036;1039s");
    ASSERT_NE(save, std::string::npos);
    EXPECT_NE(opened.find("\x1b[?1036h\x1b[?1039h", save), std::string::npos);
    host_->close();
    const std::string closed = output();
    EXPECT_NE(closed.find("\x1b[?1036;1039r"), std::string::npos);
    EXPECT_EQ(closed.find("\x1b[?1036h"), std::string::npos);
}

TEST_F(ConsoleHostTest, LoneEscWaitsForItsDelay) {
    const auto start = Clock::now();
    type("\x1b");
    EXPECT_EQ(keys(1), std::vector<uint16_t>{key::esc});
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(25));
}

// A paste start whose end never comes: the waiting console ends the paste once it has gone
// quiet, and the next arrow is an arrow again, not text of the paste.
TEST_F(ConsoleHostTest, APasteWithoutItsEndEndsWhileTheConsoleWaits) {
    type("\x1b[200~ab");
    EXPECT_EQ(keys(2), (std::vector<uint16_t>{0x1E61, 0x3062}));
    const auto quiet = Clock::now();
    host_->idle(*machine_);  // returns once the paste's quiet time is over
    EXPECT_GE(Clock::now() - quiet, std::chrono::milliseconds(250));
    type("\x1b[A");
    EXPECT_EQ(keys(1), std::vector<uint16_t>{key::up});
}

TEST_F(ConsoleHostTest, MouseReportsMoveThePointerAndPressButtons) {
    Mouse& mouse = machine_->mouse();
    type("\x1b[<0;41;13M");
    auto end = Clock::now() + patience;
    while (mouse.buttons() != 1 && Clock::now() < end) host_->idle(*machine_);
    int row = -1, col = -1;
    mouse.pointerCell(row, col);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(col, 40);
    EXPECT_EQ(mouse.buttons(), 1);
    type("\x1b[<0;80;25m");  // released in the bottom-right cell
    end = Clock::now() + patience;
    while (mouse.buttons() != 0 && Clock::now() < end) host_->idle(*machine_);
    mouse.pointerCell(row, col);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 79);
    EXPECT_EQ(mouse.buttons(), 0);
}

TEST_F(ConsoleHostTest, WaitingDrawsTheScreenAndSpinsTakeRealTime) {
    output();
    machine_->videoMemory()[0] = 'Q';
    machine_->videoMemory()[1] = 0x1E;
    type("x");  // a waiting program sleeps until something comes
    host_->idle(*machine_);
    EXPECT_NE(output().find("\x1b[0;93;44mQ"), std::string::npos);

    // What the program draws right before a pause is on the terminal during the pause.
    machine_->videoMemory()[2] = 'R';
    const auto start = Clock::now();
    machine_->spin(60000);  // one busy pause
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(35));
    EXPECT_NE(output().find('R'), std::string::npos);

    host_->beep(*machine_);
    EXPECT_NE(output().find('\a'), std::string::npos);
}

TEST_F(ConsoleHostTest, ATerminalTooSmallAsksToBeEnlarged) {
    output();
    resize(60, 20);
    ::raise(SIGWINCH);
    host_->idle(*machine_);
    const std::string small = output();
    // The request and how to get there, in lines that fit the terminal's width.
    const size_t request = small.find("\x1b[1;1HPlease enlarge the terminal to 80x25 (it is 60x20 now).");
    ASSERT_NE(request, std::string::npos);
    const std::regex line("\x1b\\[([0-9]+);1H([^\x1b]*)");
    std::string text;
    for (std::sregex_iterator i(small.begin() + long(request), small.end(), line), e; i != e; ++i) {
        EXPECT_LE((*i)[2].length(), 60) << (*i)[2];
        text += (*i)[2].str() + " ";
    }
    EXPECT_NE(text.find("xterm -geometry 80x25"), std::string::npos) << text;
    EXPECT_NE(text.find("tmux set status off"), std::string::npos) << text;
    // A larger terminal: the screen at the top left, everything else the PC's black.
    resize(100, 30);
    ::raise(SIGWINCH);
    host_->idle(*machine_);
    const std::string big = output();
    EXPECT_EQ(big.find("enlarge"), std::string::npos);
    EXPECT_EQ(big.find("\x1b[0;37;40m\x1b[H\x1b[2J"), 0u) << "not cleared in black";
    EXPECT_GE(big.size(), size_t(2000));  // the whole screen again
}

// While the terminal is too small to show the screen, keys, pastes and clicks are refused with
// a bell (a button held as it shrank is let go, a paste's rest dropped); once it is large
// enough they pass again.
TEST_F(ConsoleHostTest, ATerminalTooSmallRefusesInputWithABell) {
    Mouse& mouse = machine_->mouse();
    type("\x1b[<0;10;5M");
    auto end = Clock::now() + patience;
    while (mouse.buttons() != 1 && Clock::now() < end) host_->idle(*machine_);
    ASSERT_EQ(mouse.buttons(), 1);
    for (int i = 0; i < 30; ++i) machine_->pasteKey(key::space);  // more than the ring holds
    ASSERT_GT(MachineProbe::pastePending(*machine_), 0u);
    output();
    resize(60, 20);
    ::raise(SIGWINCH);
    host_->idle(*machine_);
    EXPECT_EQ(mouse.buttons(), 0) << "the held button was not let go";
    EXPECT_EQ(MachineProbe::pastePending(*machine_), 0u) << "the paste's rest was not dropped";
    while (keysWaiting() > 0) machine_->keyRead();  // what reached the ring before
    ASSERT_NE(output().find("enlarge"), std::string::npos);
    type("q\x1b[200~yes\x1b[201~\x1b[<0;3;3m\x1b[<2;3;3M");
    std::string bells;
    end = Clock::now() + patience;
    while (bells.find('\a') == std::string::npos && Clock::now() < end) {
        host_->idle(*machine_);
        bells += output();
    }
    EXPECT_NE(bells.find('\a'), std::string::npos) << "no bell";
    EXPECT_EQ(keysWaiting(), 0);
    EXPECT_EQ(MachineProbe::pastePending(*machine_), 0u);
    EXPECT_EQ(mouse.buttons(), 0);

    resize(80, 25);
    ::raise(SIGWINCH);
    host_->idle(*machine_);
    type("q");
    EXPECT_EQ(keys(1), std::vector<uint16_t>{0x1071});
}

TEST_F(ConsoleHostTest, EndingSignalsHaltTheMachine) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        ::raise(sig);
        EXPECT_THROW(host_->idle(*machine_), MachineHalt);
        EXPECT_EQ(host_->haltSignal(), sig);
        EXPECT_THROW(host_->busy(*machine_), MachineHalt);  // and stays halted
        host_->close();
        std::string error;
        host_ = nullptr;
        ConsoleOptions o;
        o.inFd = o.outFd = slave_;
        host_ = std::make_unique<ConsoleHost>(o);
        ASSERT_TRUE(host_->open(error)) << error;
    }
}

TEST_F(ConsoleHostTest, ClosingRestoresTheTerminal) {
    struct termios during {};
    ASSERT_EQ(::tcgetattr(slave_, &during), 0);
    EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(during.c_iflag & IXON);
    output();
    host_->close();
    const std::string out = output();
    for (const char* mode : {"\x1b[?1049l", "\x1b[?1003l", "\x1b[?1006l", "\x1b[?25h", "\x1b[?7h"})
        EXPECT_NE(out.find(mode), std::string::npos) << mode + 1;
    struct termios after {};
    ASSERT_EQ(::tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    host_->close();  // twice is harmless
}

TEST_F(ConsoleHostTest, ATerminalThatHangsUpHaltsTheMachine) {
    ::close(master_);
    master_ = -1;
    EXPECT_THROW(host_->idle(*machine_), MachineHalt);
    EXPECT_EQ(host_->haltSignal(), SIGHUP);
}

}  // namespace
}  // namespace qm
