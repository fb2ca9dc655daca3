#include "launcher/shownText.h"

#include <cstdio>

namespace qm {

namespace {

void hex(std::string& out, unsigned char byte) {
    char b[5];
    std::snprintf(b, sizeof b, "\\x%02x", byte);
    out += b;
}

// The length of the UTF-8 sequence at `at` (2 to 4), or 0 when none starts there.
size_t utf8Length(std::string_view s, size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (c >= 0xF5) n = 0;
    if (n == 0 || at + n > s.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return 0;
    const auto c1 = static_cast<unsigned char>(s[at + 1]);
    // Overlong forms, surrogates and code points beyond U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 >= 0x90))
        return 0;
    return n;
}

}  // namespace

std::string shownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++at;
            continue;
        }
        switch (c) {
        // clang-format would put each case label, and each statement, on a line of its own: the
        // cases here are a table, a line each.
        // clang-format off
        case 0x1B: out += "\\e"; ++at; continue;
        case '\n': out += "\\n"; ++at; continue;
        case '\t': out += "\\t"; ++at; continue;
        case '\r': out += "\\r"; ++at; continue;
        // clang-format on
        default: break;
        }
        size_t n = c >= 0x80 ? utf8Length(text, at) : 0;
        // U+0080 to U+009F are the C1 controls (CSI among them) in their UTF-8 form.
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) n = 0;
        if (n == 0) {
            if (c == 0xC2 && at + 1 < text.size() && (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0x80) {
                hex(out, c);
                hex(out, static_cast<unsigned char>(text[at + 1]));
                at += 2;
            } else {
                hex(out, c);
                ++at;
            }
            continue;
        }
        out.append(text.substr(at, n));
        at += n;
    }
    return out;
}

}  // namespace qm
