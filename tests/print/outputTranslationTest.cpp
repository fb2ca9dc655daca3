// The box-character translation over every byte, with a replacement of its own for each
// class so that a byte in the wrong class shows, and the control-character filter.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "print/outputTranslation.h"
#include "print/printRun.h"

namespace qm::test {
namespace {

TEST(BoxTranslation, EveryByteToItsClass) {
    // The members of classes 0 to 10; every other byte from 7Fh up is class 11.
    const std::string classes[11] = {
        "\xda\xd5\xc9\xd6", "\xbf\xb8\xbb\xb7", "\xc0\xd4\xc8\xd3", "\xd9\xbe\xbc\xbd",
        "\xc5\xd8\xce\xd7", "\xb3\xba",         "\xc4\xcd",         "\xc3\xc6\xcc\xc7",
        "\xb4\xb5\xb9\xb6", "\xc2\xd1\xcb\xd2", "\xc1\xcf\xca\xd0",
    };
    const char replacements[] = "abcdefghijkl";
    TestMachine t;
    std::string translated(256, '?');
    runOnProgram(t, Build::biosPrinter, [&](Program& p) {
        for (int i = 0; i < 12; ++i) p.settings.userBoxChars[i] = uint8_t(replacements[i]);
        for (int b = 0; b < 256; ++b) translated[size_t(b)] = char(translateBoxChar(p, uint8_t(b)));
    });
    int lineDrawing = 0;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        char expected = b < 0x7F ? char(b) : 'l';
        for (int c = 0; c < 11; ++c)
            if (b >= 0x7F && classes[c].find(char(b)) != std::string::npos) {
                expected = replacements[c];
                ++lineDrawing;
            }
        EXPECT_EQ(translated[size_t(b)], expected);
    }
    EXPECT_EQ(lineDrawing, 40) << "the forty line-drawing characters B3h to DAh";
}

TEST(BoxTranslation, Defaults) {
    TestMachine t;
    std::string got;
    runOnProgram(t, Build::biosPrinter, [&](Program& p) {
        for (uint8_t b : {0xDA, 0xC4, 0xC2, 0xBF, 0xB3, 0xBA, 0x82, 0x7F, 0xDB, 0x41})
            got += char(translateBoxChar(p, b));
    });
    EXPECT_EQ(got, "+-++||###A");
}

TEST(ControlFilter, DropsControlsButTabLfCr) {
    TestMachine t;
    std::string keptOn, keptOff;
    runOnProgram(t, Build::biosPrinter, [&](Program& p) {
        for (int b = 0; b < 0x80; ++b) {
            p.settings.filterControls = 1;
            if (!filterDrops(p, uint8_t(b))) keptOn += char(b);
            p.settings.filterControls = 0;
            if (!filterDrops(p, uint8_t(b))) keptOff += char(b);
        }
    });
    std::string printable;
    for (int b = 0x20; b < 0x80; ++b) printable += char(b);
    EXPECT_EQ(keptOn, "\t\n\r" + printable);
    EXPECT_EQ(keptOff.size(), 0x80u);
}

// A run of plain bytes ends at the first byte outside the set, wherever it stands in the
// words the scan takes at once: every byte value, at places across and between words.
TEST(PlainRuns, EndAtTheFirstByteOutsideTheSet) {
    // Many bytes outside (all controls but two; the upper half too), and only a few.
    struct Set {
        const char* what;
        bool upper;
        bool (*isPlain)(uint8_t);
    };
    const Set sets[] = {
        {"controls but CR and TAB outside", false, [](uint8_t b) { return b >= 0x20 || b == '\r' || b == '\t'; }},
        {"the upper half outside too", true, [](uint8_t b) { return b >= 0x20 && b < 0x7F; }},
        {"LF and FF outside", false, [](uint8_t b) { return b != '\n' && b != '\f'; }},
        {"four controls outside", false, [](uint8_t b) { return b != 0 && b != 0x0A && b != 0x0C && b != 0x1F; }},
        {"every control outside", false, [](uint8_t b) { return b >= 0x20; }},
        {"controls but five outside", false, [](uint8_t b) { return b >= 0x20 || (b >= 8 && b <= 12); }},
    };
    for (const Set& set : sets) {
        SCOPED_TRACE(set.what);
        const bool upper = set.upper;
        const PlainBytes plain(set.isPlain, upper);
        for (int stop = 0; stop < 256; ++stop) {
            for (size_t at : {0, 5, 7, 8, 15, 16, 22, 31, 33, 39}) {
                std::string line(40, 'a');
                line[1] = '\r';  // plain controls and bytes near the edges before it
                line[2] = char(upper ? 0x7E : 0xFF);
                line[3] = ' ';
                line[at] = char(stop);
                const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
                // From the start, and from inside the second word to an end inside the fifth.
                for (auto [from, to] : {std::pair<size_t, size_t>{0, line.size()}, {9, 37}}) {
                    size_t expected = to;
                    for (size_t i = from; i < to && expected == to; ++i)
                        if (!plain.in[bytes[i]]) expected = i;
                    EXPECT_EQ(plainRunEnd(plain, bytes, from, to), expected)
                        << "byte " << stop << " at " << at << ", from " << from << " to " << to
                        << (upper ? ", upper half outside" : "");
                }
            }
        }
    }
}

}  // namespace
}  // namespace qm::test
