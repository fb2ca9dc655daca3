#include "terminal/inputDecoder.h"

#include <algorithm>
#include <utility>

#include "base/cp437.h"
#include "machine/bios/keyCodes.h"
#include "terminal/terminalKeys.h"

namespace qm {

namespace {

constexpr uint8_t esc = 0x1B;
constexpr size_t maxSequence = 32;  // longer CSI sequences are noise: dropped, then resync

void pushKey(std::vector<InputEvent>& out, uint16_t word) {
    if (word == 0) return;  // a combination that gives no key on a PC
    InputEvent e;
    e.kind = InputEvent::Kind::key;
    e.key = word;
    out.push_back(e);
}

// Numbers of a CSI parameter string ("1;5", "27;2;9"); sub-parameters after ':' are ignored,
// huge values saturate. A missing parameter is 0.
std::vector<long> parseParams(std::string_view s) {
    std::vector<long> v{0};
    bool sub = false;
    for (char c : s) {
        if (c == ';') {
            v.push_back(0);
            sub = false;
        } else if (c == ':') sub = true;
        else if (c >= '0' && c <= '9' && !sub) v.back() = std::min(v.back() * 10 + (c - '0'), 100000L);
    }
    return v;
}

long param(const std::vector<long>& v, size_t i, long dflt) { return i < v.size() && v[i] != 0 ? v[i] : dflt; }

bool tildeKey(long code, bool rxvt, NamedKey& key, unsigned& mods) {
    switch (code) {
    // clang-format would put each case label, and each statement, on a line of its own: the cases
    // here are a table, a line each.
    // clang-format off
    case 1: case 7: key = NamedKey::home; return true;
    case 2: key = NamedKey::ins; return true;
    case 3: key = NamedKey::del; return true;
    case 4: case 8: key = NamedKey::end; return true;
    case 5: key = NamedKey::pgUp; return true;
    case 6: key = NamedKey::pgDn; return true;
    case 11: case 12: case 13: case 14: case 15:
        key = static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + (code - 11)); return true;
    case 17: case 18: case 19: case 20: case 21:
        key = static_cast<NamedKey>(static_cast<int>(NamedKey::f6) + (code - 17)); return true;
    // clang-format on
    case 23: key = NamedKey::f11; return true;
    case 24: key = NamedKey::f12; return true;
    default: break;
    }
    // Shifted function keys sent as F13 and up; the two families count them differently.
    static constexpr long shifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 8; ++i) {
        if (shifted[i] != code) continue;
        int f = (rxvt ? 2 : 0) + i;  // rxvt: 25~ is Shift+F3; Linux console: Shift+F1
        key = static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + f);
        mods |= keyMod::shift;
        return true;
    }
    return false;
}

// The final letter shared by CSI and SS3: cursor keys, Home, End, F1-F4.
bool letterKey(uint8_t f, NamedKey& key) {
    switch (f) {
    case 'A': key = NamedKey::up; return true;
    case 'B': key = NamedKey::down; return true;
    case 'C': key = NamedKey::right; return true;
    case 'D': key = NamedKey::left; return true;
    case 'H': key = NamedKey::home; return true;
    case 'F': key = NamedKey::end; return true;
    case 'P': key = NamedKey::f1; return true;
    case 'Q': key = NamedKey::f2; return true;
    case 'R': key = NamedKey::f3; return true;
    case 'S': key = NamedKey::f4; return true;
    default: return false;
    }
}

// rxvt's lower-case arrows: a b c d are Up Down Right Left.
bool rxvtArrow(uint8_t f, NamedKey& key) {
    switch (f) {
    case 'a': key = NamedKey::up; return true;
    case 'b': key = NamedKey::down; return true;
    case 'c': key = NamedKey::right; return true;
    case 'd': key = NamedKey::left; return true;
    default: return false;
    }
}

}  // namespace

InputDecoder::InputDecoder(InputDecoderOptions options) : options_(std::move(options)) {
    options_.pasteQuietMs = std::max(options_.pasteQuietMs, options_.escDelayMs);
}

void InputDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
    if (!bytes.empty()) lastBytes_ = options_.clock();
    held_.append(bytes);
    std::string_view all(held_);
    size_t pos = 0;
    while (pos < all.size()) {
        if (pasting_) {
            size_t used = pasteText(all.substr(pos), out);
            pos += used;
            if (pasting_) break;  // the rest of the paste is still to come
            continue;
        }
        size_t used = 0;
        if (parseOne(all.substr(pos), used, out, false) == Parse::incomplete) break;
        pos += used;
    }
    held_.erase(0, pos);
}

namespace {
constexpr std::string_view pasteEnd = "\x1b[201~";

void pasteKey(std::vector<InputEvent>& out, uint16_t word) {
    if (word == 0) return;
    InputEvent e;
    e.kind = InputEvent::Kind::paste;
    e.key = word;
    out.push_back(e);
}
}  // namespace

size_t InputDecoder::pasteText(std::string_view b, std::vector<InputEvent>& out) {
    size_t end = b.find(pasteEnd);
    size_t text = end == std::string_view::npos ? b.size() : end;
    if (end == std::string_view::npos) {
        // A marker cut off at the end waits for its rest.
        for (size_t k = std::min(pasteEnd.size() - 1, b.size()); k > 0; --k)
            if (pasteEnd.substr(0, k) == b.substr(b.size() - k)) {
                text = b.size() - k;
                break;
            }
    }
    size_t at = 0;
    while (at < text) {
        const auto c = static_cast<uint8_t>(b[at]);
        const bool afterCr = pastedCr_;
        pastedCr_ = c == 0x0D;
        if (c == 0x0D || (c == 0x0A && !afterCr)) {
            pasteKey(out, asciiKeyWord(0x0D, 0));  // each line ends with Enter
        } else if (c == 0x09 || (c >= 0x20 && c < 0x7F)) {
            pasteKey(out, asciiKeyWord(c, 0));
        } else if (c >= 0x80) {
            // A character of more than one byte: all of it, or wait for its rest.
            std::vector<InputEvent> keys;
            size_t used = 0;
            if (parseUtf8(b.substr(at, text - at), used, keys, end != std::string_view::npos) == Parse::incomplete)
                break;
            for (const InputEvent& k : keys) pasteKey(out, k.key);
            at += used;
            continue;
        }
        // Other control characters (ESC among them) are not typed by a paste.
        ++at;
    }
    if (at < text || end == std::string_view::npos) return at;
    pasting_ = false;
    pastedCr_ = false;
    return end + pasteEnd.size();
}

InputDecoderOptions::Clock::time_point InputDecoder::dueAt() const {
    return lastBytes_ + std::chrono::milliseconds(pasting_ ? options_.pasteQuietMs : options_.escDelayMs);
}

bool InputDecoder::expireIfDue(std::vector<InputEvent>& out) {
    if (!waiting() || options_.clock() < dueAt()) return false;
    expire(out);
    return true;
}

void InputDecoder::expire(std::vector<InputEvent>& out) {
    if (pasting_) {  // the paste's end never came: it ends here, and a cut-off rest is no key
        held_.clear();
        pasting_ = false;
        pastedCr_ = false;
        return;
    }
    std::string_view all(held_);
    size_t pos = 0;
    while (pos < all.size()) {
        size_t used = 0;
        parseOne(all.substr(pos), used, out, true);
        pos += std::max<size_t>(used, 1);
    }
    held_.clear();
}

InputDecoder::Parse InputDecoder::parseOne(std::string_view b, size_t& used, std::vector<InputEvent>& out,
                                           bool final) {
    final_ = final;
    uint8_t c = static_cast<uint8_t>(b[0]);
    if (skipping_) {  // the rest of an overlong sequence, up to its final byte
        if (c >= 0x20 && c <= 0x7E) {
            skipping_ = c < 0x40 && c != '$';
            used = 1;
            return Parse::done;
        }
        skipping_ = false;
    }
    if (c == esc) {
        if (b.size() == 1) {
            if (!final) return Parse::incomplete;
            pushKey(out, namedKeyWord(NamedKey::esc, 0));
            used = 1;
            return Parse::done;
        }
        return parseEscape(b, 1, false, used, out);
    }
    if (c >= 0x80) return parseUtf8(b, used, out, final);
    pushKey(out, asciiKeyWord(c, 0));
    used = 1;
    return Parse::done;
}

// b[start - 1] is ESC and b[start] the byte after it.
InputDecoder::Parse InputDecoder::parseEscape(std::string_view b, size_t start, bool alt, size_t& used,
                                              std::vector<InputEvent>& out) {
    uint8_t n = static_cast<uint8_t>(b[start]);
    if (n == '[' || n == 'O') {
        Parse r = n == '[' ? parseCsi(b, start + 1, alt, used, out) : parseSs3(b, start + 1, alt, used, out);
        if (r == Parse::done || !final_) return r;
        // Timed out inside a sequence: ESC [ or ESC O alone was Alt with that key; anything
        // longer is an unfinished sequence and is dropped.
        if (b.size() == start + 1 && !alt) pushKey(out, asciiKeyWord(n, keyMod::alt));
        used = b.size();
        return Parse::done;
    }
    if (n == esc && !alt) {
        if (b.size() == start + 1) {
            if (!final_) return Parse::incomplete;
        } else {
            uint8_t n2 = static_cast<uint8_t>(b[start + 1]);
            if (n2 == '[' || n2 == 'O') return parseEscape(b, start + 1, true, used, out);
        }
        // Esc pressed twice, or Esc before something else: this ESC is the Esc key.
        pushKey(out, namedKeyWord(NamedKey::esc, 0));
        used = start;
        return Parse::done;
    }
    if (n >= 0x80) {  // ESC before a non-ASCII character: no Alt form; Esc, then the character
        pushKey(out, namedKeyWord(NamedKey::esc, 0));
        used = start;
        return Parse::done;
    }
    pushKey(out, asciiKeyWord(n, keyMod::alt));
    used = start + 1;
    return Parse::done;
}

// b[start] is the first byte after ESC [.
InputDecoder::Parse InputDecoder::parseCsi(std::string_view b, size_t p, bool alt, size_t& used,
                                           std::vector<InputEvent>& out) {
    if (p >= b.size()) return Parse::incomplete;
    const unsigned altMod = alt ? keyMod::alt : 0;
    uint8_t c = static_cast<uint8_t>(b[p]);
    if (c == '[') {  // Linux console F1-F5: ESC [ [ A .. E
        if (p + 1 >= b.size()) return Parse::incomplete;
        uint8_t f = static_cast<uint8_t>(b[p + 1]);
        used = p + 2;
        if (f >= 'A' && f <= 'E')
            pushKey(out, namedKeyWord(static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + (f - 'A')), altMod));
        return Parse::done;
    }
    if (c == 'M') {  // X10 mouse report: three raw bytes, each offset by 32
        if (p + 3 >= b.size()) return Parse::incomplete;
        auto coord = [](uint8_t v) -> long { return v < 33 ? 100000L : v - 32; };  // 0: beyond 223
        int code = static_cast<uint8_t>(b[p + 1]) - 32;
        used = p + 4;
        if (code < 0) return Parse::done;
        mouseReport(code, coord(static_cast<uint8_t>(b[p + 2])), coord(static_cast<uint8_t>(b[p + 3])), false,
                    false, out);
        return Parse::done;
    }
    // Parameter bytes 30h-3Fh, intermediates 20h-2Fh, a final byte 40h-7Eh; rxvt ends its
    // shifted keys with '$', which is taken as a final byte here.
    size_t q = p;
    while (q < b.size()) {
        uint8_t ch = static_cast<uint8_t>(b[q]);
        if (ch == '$' || (ch >= 0x40 && ch <= 0x7E)) break;
        if (ch < 0x20 || ch > 0x3F) {  // not part of a sequence: drop what came before it
            used = q;
            return Parse::done;
        }
        if (q - p >= maxSequence) {
            skipping_ = true;
            used = q;
            return Parse::done;
        }
        ++q;
    }
    if (q >= b.size()) return Parse::incomplete;
    used = q + 1;
    uint8_t f = static_cast<uint8_t>(b[q]);
    std::string_view params = b.substr(p, q - p);

    if (!params.empty() && params[0] == '<') {  // SGR mouse report: ESC [ < b ; x ; y M|m
        if (f != 'M' && f != 'm') return Parse::done;
        auto v = parseParams(params.substr(1));
        if (v.size() != 3) return Parse::done;
        mouseReport(static_cast<int>(std::min(v[0], 255L)), v[1], v[2], f == 'm', true, out);
        return Parse::done;
    }
    if (!params.empty() && (params[0] < '0' || params[0] > ';')) return Parse::done;  // private
    for (char ch : params)
        if (ch >= 0x20 && ch <= 0x2F) return Parse::done;  // intermediates: not a key

    auto v = parseParams(params);
    NamedKey key;
    unsigned mods = altMod;
    if (letterKey(f, key)) {
        mods |= keyMod::fromParameter(param(v, 1, 1));
    } else if (f == 'Z') {  // back tab
        key = NamedKey::tab;
        mods |= keyMod::shift | keyMod::fromParameter(param(v, 1, 1));
    } else if (rxvtArrow(f, key) && params.empty()) {
        mods |= keyMod::shift;
    } else if (f == '~' && param(v, 0, 0) == 200) {  // a paste begins
        pasting_ = true;
        pastedCr_ = false;
        return Parse::done;
    } else if (f == '~' || f == '$' || f == '^' || f == '@') {
        if (f == '~') mods |= keyMod::fromParameter(param(v, 1, 1));
        if (f == '$') mods |= keyMod::shift;
        if (f == '^') mods |= keyMod::ctrl;
        if (f == '@') mods |= keyMod::ctrl | keyMod::shift;
        if (!tildeKey(param(v, 0, 0), options_.rxvtFunctionKeys, key, mods)) return Parse::done;
    } else {
        return Parse::done;  // a sequence that names no key
    }
    pushKey(out, namedKeyWord(key, mods));
    return Parse::done;
}

// b[p] is the first byte after ESC O.
InputDecoder::Parse InputDecoder::parseSs3(std::string_view b, size_t p, bool alt, size_t& used,
                                           std::vector<InputEvent>& out) {
    if (p >= b.size()) return Parse::incomplete;
    size_t q = p;
    while (q < b.size() && q - p < 3 && b[q] >= '0' && b[q] <= '9') ++q;  // old xterm: ESC O 5 A
    if (q >= b.size()) return Parse::incomplete;
    uint8_t f = static_cast<uint8_t>(b[q]);
    unsigned mods = alt ? keyMod::alt : 0;
    if (q > p) mods |= keyMod::fromParameter(parseParams(b.substr(p, q - p))[0]);
    NamedKey key;
    if (letterKey(f, key)) {
        pushKey(out, namedKeyWord(key, mods));
    } else if (rxvtArrow(f, key)) {  // rxvt: Ctrl with the arrows
        pushKey(out, namedKeyWord(key, mods | keyMod::ctrl));
    } else if (f == 'M') {  // keypad Enter in application mode
        pushKey(out, namedKeyWord(NamedKey::enter, mods));
    } else if (f >= 'j' && f <= 'y') {  // keypad characters in application mode
        static constexpr char keypad[] = "*+,-./0123456789";
        const char ch = keypad[f - 'j'];
        if (uint8_t scan = key::keypadScan(ch); scan && mods == 0) {
            InputEvent e;
            e.kind = InputEvent::Kind::keypad;
            e.key = scan;
            out.push_back(e);
        } else {
            pushKey(out, asciiKeyWord(static_cast<uint8_t>(ch), mods));
        }
    } else if (f == 'X') {
        pushKey(out, asciiKeyWord('=', mods));
    } else if (q == p && !alt) {
        // Not a sequence after all: Alt+O typed, then whatever follows is its own key.
        pushKey(out, asciiKeyWord('O', keyMod::alt));
        used = p;
        return Parse::done;
    }
    used = q + 1;
    return Parse::done;
}

InputDecoder::Parse InputDecoder::parseUtf8(std::string_view b, size_t& used, std::vector<InputEvent>& out,
                                            bool final) {
    uint8_t c = static_cast<uint8_t>(b[0]);
    size_t len = (c >= 0xC2 && c < 0xE0) ? 2 : (c >= 0xE0 && c < 0xF0) ? 3 : (c >= 0xF0 && c < 0xF5) ? 4 : 0;
    char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t i = 1; i < len; ++i) {
        if (i >= b.size()) {
            if (!final) return Parse::incomplete;
            used = b.size();  // cut off for good: drop it
            return Parse::done;
        }
        uint8_t k = static_cast<uint8_t>(b[i]);
        if ((k & 0xC0) != 0x80) len = 0;
        cp = (cp << 6) | (k & 0x3F);
    }
    if (len == 0) {  // not UTF-8: drop the byte, the next one may start something
        used = 1;
        return Parse::done;
    }
    used = len;
    if (auto ch = cp437FromUnicode(cp)) pushKey(out, asciiKeyWord(*ch, 0));  // as Alt+keypad gives
    return Parse::done;
}

void InputDecoder::mouseReport(int code, long x, long y, bool release, bool sgr, std::vector<InputEvent>& out) {
    if ((code & (64 | 128)) == 0) {  // wheel and extra buttons only move the pointer
        int btn = code & 3;
        uint16_t bit = btn == 0 ? 1 : btn == 1 ? 4 : btn == 2 ? 2 : 0;  // left, middle, right
        if (sgr && release) {
            buttons_ &= static_cast<uint16_t>(~bit);
        } else if (btn == 3) {
            buttons_ = 0;  // X10 release (which button is not said), or motion with none held
        } else {
            buttons_ |= bit;
        }
    }
    InputEvent e;
    e.kind = InputEvent::Kind::mouse;
    e.col = static_cast<int>(std::clamp(x - 1, 0L, 79L));
    e.row = static_cast<int>(std::clamp(y - 1, 0L, 24L));
    e.buttons = buttons_;
    out.push_back(e);
}

}  // namespace qm
