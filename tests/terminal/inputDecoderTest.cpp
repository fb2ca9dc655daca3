// The input decoder: every family of terminal sequences, reads split anywhere, the lone ESC and
// its timeout, Alt prefixes, and mouse reports with their clamping.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "machine/bios/keyCodes.h"
#include "support/keyNames.h"
#include "terminal/inputDecoder.h"

namespace qm {
namespace {

uint16_t k(const char* name) {
    auto w = test::biosKeyFromName(name);
    EXPECT_TRUE(w.has_value()) << name;
    return w.value_or(0);
}

InputEvent keyEv(uint16_t w) {
    InputEvent e;
    e.key = w;
    return e;
}
InputEvent keyEv(const char* name) { return keyEv(k(name)); }

InputEvent keypadEv(char c) {
    InputEvent e;
    e.kind = InputEvent::Kind::keypad;
    e.key = key::keypadScan(c);
    return e;
}

InputEvent pasteEv(uint16_t w) {
    InputEvent e;
    e.kind = InputEvent::Kind::paste;
    e.key = w;
    return e;
}

InputEvent mouseEv(int col, int row, uint16_t buttons) {
    InputEvent e;
    e.kind = InputEvent::Kind::mouse;
    e.col = col;
    e.row = row;
    e.buttons = buttons;
    return e;
}

std::string show(const std::vector<InputEvent>& v) {
    std::string s;
    char buf[64];
    for (const auto& e : v) {
        if (e.kind == InputEvent::Kind::key) std::snprintf(buf, sizeof buf, "[key %04X]", e.key);
        else if (e.kind == InputEvent::Kind::paste) std::snprintf(buf, sizeof buf, "[paste %04X]", e.key);
        else if (e.kind == InputEvent::Kind::keypad) std::snprintf(buf, sizeof buf, "[keypad %02X]", e.key);
        else std::snprintf(buf, sizeof buf, "[mouse %d,%d b%u]", e.col, e.row, e.buttons);
        s += buf;
    }
    return s;
}

std::string hex(const std::string& s) {
    std::string r;
    char buf[8];
    for (unsigned char c : s) {
        if (c >= 0x21 && c < 0x7F) r += static_cast<char>(c);
        else {
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            r += buf;
        }
    }
    return r;
}

// Feeds the whole input at once and, after that, one byte per read: both must give the same
// events. The decoder is then expired, as the console does when the delay has passed.
std::vector<InputEvent> decodeAll(const std::string& input, InputDecoderOptions o = {}) {
    InputDecoder d(o);
    std::vector<InputEvent> out;
    d.feed(input, out);
    d.expire(out);
    EXPECT_FALSE(d.waiting());
    return out;
}

std::vector<InputEvent> decodeBytewise(const std::string& input, InputDecoderOptions o = {}) {
    InputDecoder d(o);
    std::vector<InputEvent> out;
    for (char c : input) d.feed(std::string_view(&c, 1), out);
    d.expire(out);
    return out;
}

struct Case {
    const char* family;
    std::string bytes;
    std::vector<InputEvent> want;
};

TEST(InputDecoder, EachSequenceFamilyGivesThePcWord) {
    const std::vector<Case> cases = {
        // Plain bytes.
        {"letter", "a", {keyEv("a")}},
        {"capital", "Q", {keyEv("Q")}},
        {"digit and punctuation", "7?", {keyEv("7"), keyEv("?")}},
        {"space", " ", {keyEv(key::space)}},
        {"enter", "\r", {keyEv(key::enter)}},
        {"tab", "\t", {keyEv(key::tab)}},
        {"backspace DEL", "\x7f", {keyEv(key::backspace)}},
        {"backspace BS", "\x08", {keyEv(key::backspace)}},
        {"ctrl letters are keys",
         "\x03\x13\x1a\x11",
         {keyEv("Ctrl-C"), keyEv("Ctrl-S"), keyEv("Ctrl-Z"), keyEv("Ctrl-Q")}},
        {"ctrl-f ctrl-n", "\x06\x0e", {keyEv(0x2106), keyEv(0x310E)}},
        {"utf-8 upper half", "\xc3\xa9\xe2\x96\x91", {keyEv(0x0082), keyEv(0x00B0)}},
        // clang-format would put each of two adjacent literals on a line of its own: these end
        // hex escapes inside one row's bytes.
        // clang-format off
        {"utf-8 outside the code page", "\xe2\x82\xac" "a", {keyEv("a")}},
        // clang-format on
        // A letter with the eighth bit set is the letter typed, not Alt with its lower half:
        // é stays é, and xterm's 8-bit Alt-C ("ã", not in the code page) gives nothing.
        {"8-bit meta is no Alt", "\xc3\xa9\xc3\xa3", {keyEv(0x0082)}},
        // clang-format off
        {"stray continuation byte", "\x80" "b", {keyEv("b")}},
        // clang-format on
        // xterm CSI.
        {"arrows",
         "\x1b[A\x1b[B\x1b[C\x1b[D",
         {keyEv(key::up), keyEv(key::down), keyEv(key::right), keyEv(key::left)}},
        {"home end", "\x1b[H\x1b[F", {keyEv(key::home), keyEv(key::end)}},
        {"tilde keys",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {keyEv(key::ins), keyEv(key::del), keyEv(key::pgUp), keyEv(key::pgDn)}},
        {"vt home end", "\x1b[1~\x1b[4~", {keyEv(key::home), keyEv(key::end)}},
        {"F1-F4 csi", "\x1b[1;2P\x1b[1;5Q\x1b[1;3R", {keyEv("Shift-F1"), keyEv("Ctrl-F2"), keyEv("Alt-F3")}},
        {"F5-F12",
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {keyEv("F5"), keyEv("F6"), keyEv("F7"), keyEv("F8"), keyEv("F9"), keyEv("F10"), keyEv("F11"),
          keyEv("F12")}},
        {"modified F-keys",
         "\x1b[15;2~\x1b[21;5~\x1b[24;3~\x1b[19;6~",
         {keyEv("Shift-F5"), keyEv("Ctrl-F10"), keyEv("Alt-F12"), keyEv("Ctrl-F8")}},
        {"modified cursor keys",
         "\x1b[1;5A\x1b[1;3D\x1b[1;2B\x1b[5;5~\x1b[6;3~\x1b[1;5H\x1b[1;5F",
         {keyEv(key::ctrlUp), keyEv(key::altLeft), keyEv(key::down), keyEv(key::ctrlPgUp), keyEv(key::altPgDn),
          keyEv(key::ctrlHome), keyEv(key::ctrlEnd)}},
        {"meta counts as alt", "\x1b[1;9C", {keyEv(key::altRight)}},
        {"back tab", "\x1b[Z", {keyEv(key::shiftTab)}},
        // SS3 (application cursor keys, xterm F1-F4).
        {"ss3 arrows",
         "\x1bOA\x1bOD\x1bOH\x1bOF",
         {keyEv(key::up), keyEv(key::left), keyEv(key::home), keyEv(key::end)}},
        {"ss3 F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {keyEv("F1"), keyEv("F2"), keyEv("F3"), keyEv("F4")}},
        {"ss3 with modifier", "\x1bO2P\x1bO5A", {keyEv("Shift-F1"), keyEv(key::ctrlUp)}},
        // The keypad in application mode: Enter and the operators as themselves, the digits and
        // the point as keypad keys, which the machine makes digits or cursor keys.
        {"ss3 keypad",
         "\x1bOM\x1bOk\x1bOq\x1bOx\x1bOp\x1bOn",
         {keyEv(key::enter), keyEv("+"), keypadEv('1'), keypadEv('8'), keypadEv('0'), keypadEv('.')}},
        {"ss3 keypad digit with a modifier", "\x1bO5q", {keyEv(k("1"))}},
        // A bracketed paste: its text as keys to be fed in, lines ended by Enter (CR LF once),
        // control characters and sequences inside it typed as nothing.
        {"bracketed paste",
         "a\x1b[200~C:\\x\r\ny\n\x1b[A\x01\xc3\xa9\x1b[201~b",
         {keyEv("a"), pasteEv(k("C")), pasteEv(k(":")), pasteEv(k("\\")), pasteEv(k("x")), pasteEv(key::enter),
          pasteEv(k("y")), pasteEv(key::enter), pasteEv(k("[")), pasteEv(k("A")), pasteEv(0x0082), keyEv("b")}},
        {"a paste cut off before its end marker", "\x1b[200~ab\x1b[20", {pasteEv(k("a")), pasteEv(k("b"))}},
        // rxvt.
        {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {keyEv("F1"), keyEv("F2"), keyEv("F3"), keyEv("F4")}},
        {"rxvt home end", "\x1b[7~\x1b[8~", {keyEv(key::home), keyEv(key::end)}},
        {"rxvt shift ctrl suffixes",
         "\x1b[2$\x1b[5^\x1b[11^\x1b[24$\x1b[8^",
         {keyEv(key::ins), keyEv(key::ctrlPgUp), keyEv("Ctrl-F1"), keyEv("Shift-F12"), keyEv(key::ctrlEnd)}},
        {"rxvt shifted and ctrl arrows", "\x1b[a\x1bOd", {keyEv(key::up), keyEv(key::ctrlLeft)}},
        {"rxvt ctrl-shift", "\x1b[13@", {keyEv("Ctrl-F3")}},
        // Linux console.
        {"linux F1-F5",
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {keyEv("F1"), keyEv("F2"), keyEv("F3"), keyEv("F4"), keyEv("F5")}},
        {"linux shifted F-keys", "\x1b[25~\x1b[34~", {keyEv("Shift-F1"), keyEv("Shift-F8")}},
        // tmux 3.3 in its default TERM=screen, as send-keys delivers them to the pane.
        {"tmux keys",
         "\x1bOP\x1bOS\x1b[15~\x1b[24~\x1b[1~\x1b[4~\x1b[6~\x1b[5~\x1b[2~\x1b[3~",
         {keyEv("F1"), keyEv("F4"), keyEv("F5"), keyEv("F12"), keyEv(key::home), keyEv(key::end), keyEv(key::pgDn),
          keyEv(key::pgUp), keyEv(key::ins), keyEv(key::del)}},
        {"tmux modified keys",
         "\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[15;2~\x1b[21;5~\x1b[24;3~\x1b[1;5A\x1b[1;3D"
         "\x1b[1;2B\x1b[1;5H\x1b[6;3~\x1b[1;5F\x1b[1;3H\x1b[Z",
         {keyEv("Shift-F1"), keyEv("Ctrl-F2"), keyEv("Alt-F3"), keyEv("Shift-F5"), keyEv("Ctrl-F10"),
          keyEv("Alt-F12"), keyEv(key::ctrlUp), keyEv(key::altLeft), keyEv(key::down), keyEv(key::ctrlHome),
          keyEv(key::altPgDn), keyEv(key::ctrlEnd), keyEv(key::altHome), keyEv(key::shiftTab)}},
        // Alt as an ESC prefix.
        // clang-format off
        {"alt letters", "\x1bx\x1b" "C", {keyEv("Alt-X"), keyEv("Alt-C")}},
        {"alt digits", "\x1b" "1\x1b" "0", {keyEv("Alt-1"), keyEv("Alt-0")}},
        // clang-format on
        {"alt minus equals", "\x1b-\x1b=", {keyEv(0x8200), keyEv(0x8300)}},
        {"alt with enter backspace", "\x1b\r\x1b\x7f", {keyEv(key::altEnter), keyEv(key::altBackspace)}},
        {"alt prefix on a sequence",
         "\x1b\x1b[A\x1b\x1bOP\x1b\x1b[6~",
         {keyEv(key::altUp), keyEv("Alt-F1"), keyEv(key::altPgDn)}},
        {"esc and a letter before the timeout is alt", "\x1bq", {keyEv("Alt-Q")}},
        {"ESC O before another ESC is alt-O", "\x1bO\x1b", {keyEv("Alt-O"), keyEv(key::esc)}},
        {"alt-[ alone gives no PC key", "\x1b[", {}},
        // Lone ESC and double ESC.
        {"esc alone", "\x1b", {keyEv(key::esc)}},
        {"esc esc", "\x1b\x1b", {keyEv(key::esc), keyEv(key::esc)}},
        {"esc before utf-8", "\x1b\xc3\xa9", {keyEv(key::esc), keyEv(0x0082)}},
        // Noise.
        {"unknown sequences are dropped", "\x1b[?1;2c\x1b[99~\x1b[201~x", {keyEv("x")}},
        {"a sequence broken by a control byte", "\x1b[1;\ra", {keyEv(key::enter), keyEv("a")}},
        {"overlong parameters resync", "\x1b[" + std::string(60, '1') + "~b", {keyEv("b")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(decodeAll(c.bytes)), show(c.want)) << c.family << ": " << hex(c.bytes);
        EXPECT_EQ(show(decodeBytewise(c.bytes)), show(c.want)) << c.family << " (byte by byte): " << hex(c.bytes);
    }
}

TEST(InputDecoder, RxvtCountsShiftedFunctionKeysFromF3) {
    InputDecoderOptions rxvt;
    rxvt.rxvtFunctionKeys = true;
    EXPECT_EQ(show(decodeAll("\x1b[25~\x1b[26~\x1b[34~", rxvt)),
              show({keyEv("Shift-F3"), keyEv("Shift-F4"), keyEv("Shift-F10")}));
}

TEST(InputDecoder, LoneEscWaitsForTheDelayThenIsEsc) {
    InputDecoder d;
    std::vector<InputEvent> out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.waiting());
    EXPECT_EQ(d.escDelayMs(), 25);
    d.expire(out);
    EXPECT_EQ(show(out), show({keyEv(key::esc)}));
    EXPECT_FALSE(d.waiting());

    // After the timeout a letter is just a letter, not Alt with it.
    out.clear();
    d.feed("x", out);
    EXPECT_EQ(show(out), show({keyEv("x")}));
}

TEST(InputDecoder, SplitSequenceCompletesAcrossReads) {
    InputDecoder d;
    std::vector<InputEvent> out;
    d.feed("a\x1b[1", out);
    EXPECT_EQ(show(out), show({keyEv("a")}));
    EXPECT_TRUE(d.waiting());
    d.feed("5;5", out);
    EXPECT_TRUE(d.waiting());
    d.feed("~\x1bO", out);
    EXPECT_EQ(show(out), show({keyEv("a"), keyEv("Ctrl-F5")}));
    d.feed("S", out);
    EXPECT_EQ(show(out), show({keyEv("a"), keyEv("Ctrl-F5"), keyEv("F4")}));
    EXPECT_FALSE(d.waiting());
}

TEST(InputDecoder, UnfinishedSequenceIsDroppedAtTheTimeout) {
    InputDecoder d;
    std::vector<InputEvent> out;
    d.feed("\x1b[1;5", out);
    d.expire(out);
    EXPECT_TRUE(out.empty());
    d.feed("A", out);  // the rest, too late: a plain letter
    EXPECT_EQ(show(out), show({keyEv("A")}));
}

// A clock the test moves: the decoder's delays pass when the test says so.
struct StepClock {
    InputDecoderOptions::Clock::time_point now{};
    void pass(int ms) { now += std::chrono::milliseconds(ms); }
    InputDecoderOptions options(int escDelayMs = 25) {
        InputDecoderOptions o;
        o.escDelayMs = escDelayMs;
        o.clock = [this] { return now; };
        return o;
    }
};

TEST(InputDecoder, LoneEscExpiresOnlyOnceItsDelayHasPassed) {
    StepClock clock;
    InputDecoder d(clock.options());
    std::vector<InputEvent> out;
    d.feed("\x1b", out);
    clock.pass(24);
    EXPECT_FALSE(d.expireIfDue(out));
    EXPECT_EQ(d.dueAt(), clock.now + std::chrono::milliseconds(1));
    clock.pass(1);
    EXPECT_TRUE(d.expireIfDue(out));
    EXPECT_EQ(show(out), show({keyEv(key::esc)}));
    EXPECT_FALSE(d.expireIfDue(out));  // nothing waits any more
}

// A paste start whose end never comes (line noise, a cut connection) ends once the paste has
// been quiet for its delay: keys are keys again. While its bytes keep coming it goes on, and
// a character or end marker cut off at its end is dropped.
TEST(InputDecoder, APasteWithoutItsEndEndsWhenItGoesQuiet) {
    StepClock clock;
    InputDecoder d(clock.options());
    std::vector<InputEvent> out;
    d.feed("\x1b[200~ab", out);
    EXPECT_TRUE(d.waiting());
    clock.pass(250);
    EXPECT_FALSE(d.expireIfDue(out));
    d.feed("c\xc3", out);  // more of it, the last character cut off
    clock.pass(250);
    EXPECT_FALSE(d.expireIfDue(out)) << "ended less than its delay after its last bytes";
    clock.pass(50);
    EXPECT_TRUE(d.expireIfDue(out));
    EXPECT_FALSE(d.waiting());
    d.feed("\x1b[A\x1b[B\x1b[201~x", out);  // a late end marker is no key
    EXPECT_EQ(show(out), show({pasteEv(k("a")), pasteEv(k("b")), pasteEv(k("c")), keyEv(key::up), keyEv(key::down),
                               keyEv("x")}));

    // The paste's delay is never shorter than a long ESC delay.
    InputDecoder slow(clock.options(1000));
    out.clear();
    slow.feed("\x1b[200~", out);
    clock.pass(999);
    EXPECT_FALSE(slow.expireIfDue(out));
    clock.pass(1);
    EXPECT_TRUE(slow.expireIfDue(out));
}

TEST(InputDecoder, EscDelayIsConfigurable) {
    InputDecoderOptions o;
    o.escDelayMs = 80;
    EXPECT_EQ(InputDecoder(o).escDelayMs(), 80);
}

TEST(InputDecoder, SgrMouseReports) {
    const std::vector<Case> cases = {
        {"left press and release", "\x1b[<0;11;6M\x1b[<0;11;6m", {mouseEv(10, 5, 1), mouseEv(10, 5, 0)}},
        {"right and middle",
         "\x1b[<2;1;1M\x1b[<1;1;1M\x1b[<2;1;1m\x1b[<1;1;1m",
         {mouseEv(0, 0, 2), mouseEv(0, 0, 6), mouseEv(0, 0, 4), mouseEv(0, 0, 0)}},
        {"motion without buttons", "\x1b[<35;40;12M", {mouseEv(39, 11, 0)}},
        {"drag with the left button",
         "\x1b[<0;5;5M\x1b[<32;6;5M\x1b[<32;7;6M",
         {mouseEv(4, 4, 1), mouseEv(5, 4, 1), mouseEv(6, 5, 1)}},
        {"modifier bits ignored", "\x1b[<16;3;3M\x1b[<16;3;3m", {mouseEv(2, 2, 1), mouseEv(2, 2, 0)}},
        {"wheel only moves", "\x1b[<64;20;10M\x1b[<65;21;10M", {mouseEv(19, 9, 0), mouseEv(20, 9, 0)}},
        {"clamped to 80x25",
         "\x1b[<35;200;300M\x1b[<35;0;0M\x1b[<35;99999999999;7M",
         {mouseEv(79, 24, 0), mouseEv(0, 0, 0), mouseEv(79, 6, 0)}},
        {"malformed reports dropped", "\x1b[<0;5M\x1b[<0;1;2;3M\x1b[<0;1;2xq", {keyEv("q")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(decodeAll(c.bytes)), show(c.want)) << c.family;
        EXPECT_EQ(show(decodeBytewise(c.bytes)), show(c.want)) << c.family << " (byte by byte)";
    }
}

std::string x10(int b, int x, int y) {
    return std::string("\x1b[M") + static_cast<char>(32 + b) + static_cast<char>(32 + x) +
           static_cast<char>(32 + y);
}

TEST(InputDecoder, X10MouseReports) {
    const std::vector<Case> cases = {
        {"press and release", x10(0, 11, 6) + x10(3, 11, 6), {mouseEv(10, 5, 1), mouseEv(10, 5, 0)}},
        {"right press", x10(2, 80, 25), {mouseEv(79, 24, 2)}},
        {"motion with none held", x10(35, 30, 3), {mouseEv(29, 2, 0)}},
        {"clamped", x10(35, 150, 90), {mouseEv(79, 24, 0)}},
        {"coordinate past 223 arrives as 0", std::string("\x1b[M#\x00\x00", 6), {mouseEv(79, 24, 0)}},
        {"a report byte that is ESC", std::string("\x1b[M \x1b%z"), {mouseEv(79, 4, 1), keyEv("z")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(decodeAll(c.bytes)), show(c.want)) << c.family;
        EXPECT_EQ(show(decodeBytewise(c.bytes)), show(c.want)) << c.family << " (byte by byte)";
    }
}

TEST(InputDecoder, KeysAndMouseKeepTheirOrder) {
    EXPECT_EQ(show(decodeAll("a\x1b[<0;2;2Mb\x1b[<0;2;2m\x1b[B")),
              show({keyEv("a"), mouseEv(1, 1, 1), keyEv("b"), mouseEv(1, 1, 0), keyEv(key::down)}));
}

}  // namespace
}  // namespace qm
