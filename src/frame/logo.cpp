// The title screen's logo: the product name in two lines of block letters, 7 rows each with
// 2 empty rows between them, at most 54 columns wide, as one coded display string. It is drawn
// from '#' patterns here so the letters stay readable; every '#' becomes the light shade B0h.
#include <array>
#include <cstddef>

#include "frame/frame.h"

namespace qm {

namespace {

constexpr const char* logoRows[] = {
    "      ####    ##    ##  ######  ##        ##",
    "     ##  ##   ##    ##    ##    ##        ##",
    "    ##    ##  ##    ##    ##    ##        ##",
    "    ##    ##  ##    ##    ##    ##        ##",
    "    ##  # ##  ##    ##    ##    ##        ##",
    "     ##  ##    ##  ##     ##    ##        ##",
    "      #### #    ####    ######  ########  ########",
    "",
    "",
    "         ##     ##     ##     ########  ########",
    "         ###   ###    ####       ##     ##",
    "         #### ####   ##  ##      ##     ##",
    "         ## ### ##  ##    ##     ##     ######",
    "         ##  #  ##  ########     ##     ##",
    "         ##     ##  ##    ##     ##     ##",
    "         ##     ##  ##    ##     ##     ########",
};

constexpr size_t textLength() {
    size_t n = 1;  // the leading line break
    for (const char* row : logoRows) {
        for (const char* c = row; *c; ++c) ++n;
        ++n;  // its line break
    }
    return n + 1;  // the second closing line break
}

// "\r", each row and its line break, one more line break, the end byte.
constexpr auto buildLogo() {
    std::array<char, textLength() + 1> text{};
    size_t at = 0;
    text[at++] = '\r';
    for (const char* row : logoRows) {
        for (const char* c = row; *c; ++c) text[at++] = *c == '#' ? char(0xB0) : ' ';
        text[at++] = '\r';
    }
    text[at++] = '\r';
    text[at] = 0;
    return text;
}

constexpr auto logo = buildLogo();

constexpr size_t widest() {
    size_t w = 0;
    for (const char* row : logoRows) {
        size_t n = 0;
        while (row[n]) ++n;
        if (n > w) w = n;
    }
    return w;
}
static_assert(widest() <= 54);
static_assert(std::size(logoRows) == 16);

}  // namespace

const char* logoText() { return logo.data(); }

}  // namespace qm
