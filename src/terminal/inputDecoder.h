#pragma once
// Turns the bytes a terminal sends into the keys and mouse events of a PC: each key becomes the
// BIOS (scan, char) word its PC key gives, each mouse report a cell position and a button word.
// No terminal: the caller feeds bytes as they come and, while `waiting()` says a lone ESC, an
// unfinished sequence or an open paste is held, calls `expireIfDue()` once `dueAt()` has come.
// Time is read from the clock the options name.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct InputEvent {
    // key: typed; paste: one key of a paste (bracketed paste), to be fed as room frees up;
    // keypad: a keypad digit or point, which the machine makes a digit or a cursor key.
    enum class Kind : uint8_t { key, mouse, paste, keypad };
    Kind kind = Kind::key;
    uint16_t key = 0;      // key, paste: the BIOS word, scan code in the high byte; keypad: the scan code
    int col = 0, row = 0;  // mouse: the cell under the pointer, 0..79 and 0..24
    uint16_t buttons = 0;  // mouse: bit 0 left, bit 1 right, bit 2 middle
    bool operator==(const InputEvent&) const = default;
};

struct InputDecoderOptions {
    using Clock = std::chrono::steady_clock;
    int escDelayMs = 25;  // how long a lone ESC waits for the rest of a sequence
    // rxvt numbers Shift+F1..F10 as CSI 23~..34~ (F11, F12 come first), the Linux console as
    // CSI 25~..34~ for Shift+F1..F8; the two disagree on 25~..34~.
    bool rxvtFunctionKeys = false;
    // How long a paste may go quiet before its end marker: a terminal sends a paste in one go,
    // so a start marker with no end (line noise, a cut connection) ends there rather than
    // swallowing every key from then on. Never shorter than the ESC delay.
    int pasteQuietMs = 300;
    std::function<Clock::time_point()> clock = Clock::now;
};

class InputDecoder {
public:
    explicit InputDecoder(InputDecoderOptions options = {});

    // Decodes what it can; a sequence cut off at the end of `bytes` is held for the next call.
    void feed(std::string_view bytes, std::vector<InputEvent>& out);
    // True while bytes are held that may still become part of a longer sequence, or a paste
    // has begun and not ended.
    bool waiting() const { return pasting_ || !held_.empty(); }
    int escDelayMs() const { return options_.escDelayMs; }
    // When what waits is given up if no more bytes come: the ESC delay, or inside a paste its
    // quiet time, after the last bytes.
    InputDecoderOptions::Clock::time_point dueAt() const;
    // No more bytes came within the delay: a lone ESC is the Esc key, ESC plus one character is
    // Alt with that key, an unfinished sequence is dropped, an open paste ends (a character or
    // end marker cut off in it is dropped).
    void expire(std::vector<InputEvent>& out);
    // expire() once dueAt() has come; true when it did.
    bool expireIfDue(std::vector<InputEvent>& out);

    uint16_t mouseButtons() const { return buttons_; }

private:
    enum class Parse { done, incomplete };
    Parse parseOne(std::string_view b, size_t& used, std::vector<InputEvent>& out, bool final);
    Parse parseEscape(std::string_view b, size_t start, bool alt, size_t& used, std::vector<InputEvent>& out);
    Parse parseCsi(std::string_view b, size_t start, bool alt, size_t& used, std::vector<InputEvent>& out);
    Parse parseSs3(std::string_view b, size_t start, bool alt, size_t& used, std::vector<InputEvent>& out);
    Parse parseUtf8(std::string_view b, size_t& used, std::vector<InputEvent>& out, bool final);
    void mouseReport(int code, long x, long y, bool release, bool sgr, std::vector<InputEvent>& out);
    // Inside a paste: the text up to the end marker as keys; returns the bytes taken (all of
    // them but a cut-off marker or character at the end).
    size_t pasteText(std::string_view b, std::vector<InputEvent>& out);

    InputDecoderOptions options_;
    std::string held_;
    bool final_ = false;     // expire(): nothing more will come
    bool skipping_ = false;  // inside an overlong sequence, dropping it
    bool pasting_ = false;   // between the paste's start and end markers
    bool pastedCr_ = false;  // the paste's last byte was CR (CR LF is one Enter)
    uint16_t buttons_ = 0;
    InputDecoderOptions::Clock::time_point lastBytes_{};
};

}  // namespace qm
