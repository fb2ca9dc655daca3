#include "dotmatrix/escpParser.h"

namespace qm {

namespace {

constexpr uint8_t esc = 0x1B;
// A list ended by NUL that never ends is taken as ended here.
constexpr size_t longestList = 64;

// Escape commands by the number of parameter bytes that follow them. Anything not listed
// takes none; the variable ones are counted in paramCount.
bool takesOne(uint8_t c) {
    switch (c) {
    // clang-format would put each case label, and each statement, on a line of its own: the cases
    // here are a table, a line each.
    // clang-format off
    case 'N': case '-': case '3': case 'A': case 'J': case 'W': case '!': case 'x': case 'Q':
    case 'l': case 'R': case 't': case 'U': case 'S': case 'p': case 's': case 'k': case 0x19:
    case '/': case 'a': case ' ': case 'r': case 'I': case 'i': case 'j': case '%': case 'w':
    case 'q': case '+':
        return true;
    default:
        return false;
    }
    // clang-format on
}

int word(const std::vector<uint8_t>& p, size_t at) { return p[at] | (p[at + 1] << 8); }

}  // namespace

int EscpParser::paramCount() const {
    const std::vector<uint8_t>& p = params_;
    switch (command_) {
    // clang-format would put each case label, and each statement, on a line of its own: the cases
    // here are a table, a line each.
    // clang-format off
    case 'C': return !p.empty() && p[0] == 0 ? 2 : 1;
    case '$': case '\\': case 'e': case 'f': case '?': return 2;
    case ':': return 3;
    case 'D': case 'B': return -1;                 // a list ended by NUL
    case 'b': return p.empty() ? 1 : -1;           // a channel, then a list
    case 'K': case 'L': case 'Y': case 'Z':        // bit images: nL nH and the columns
        return p.size() < 2 ? 2 : 2 + word(p, 0);
    // clang-format on
    case '^': return p.size() < 3 ? 3 : 3 + 2 * word(p, 1);
    case '*': {
        if (p.size() < 3) return 3;
        int perColumn = p[0] >= 32 ? 3 : 1;
        return 3 + perColumn * word(p, 1);
    }
    case '(': return p.size() < 3 ? 3 : 3 + word(p, 1);  // ESC ( c nL nH data
    case '&': {                                          // user characters: 12 bytes each
        if (p.size() < 3) return 3;
        int count = p[2] >= p[1] ? p[2] - p[1] + 1 : 0;
        return 3 + 12 * count;
    }
    default: return takesOne(command_) ? 1 : 0;
    }
}

void EscpParser::feed(const uint8_t* data, size_t size, Handler& handler) {
    for (size_t i = 0; i < size;) {
        if (inEscape_) {
            const uint8_t byte = data[i++];
            if (!haveCommand_) {
                command_ = byte;
                haveCommand_ = true;
                params_.clear();
            } else {
                params_.push_back(byte);
            }
            const int needed = paramCount();
            const bool complete = needed < 0
                                      ? (!params_.empty() && params_.back() == 0) || params_.size() > longestList
                                      : int(params_.size()) >= needed;
            if (!complete) continue;
            inEscape_ = false;
            handler.escape(command_, params_);
            continue;
        }
        if (!printable(data[i])) {
            const uint8_t byte = data[i++];
            if (byte == esc) {
                inEscape_ = true;
                haveCommand_ = false;
            } else {
                handler.control(byte);
            }
            continue;
        }
        size_t end = i + 1;
        while (end < size && printable(data[end])) ++end;
        handler.text(data + i, end - i);
        i = end;
    }
}

}  // namespace qm
