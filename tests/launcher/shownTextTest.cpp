// Host names in the messages before and after the screen: control characters written out,
// UTF-8 names as they are.
#include <gtest/gtest.h>

#include <string>

#include "launcher/shownText.h"

namespace qm::test {
namespace {

TEST(ShownText, ControlCharactersAreWrittenOutAndUtf8Stays) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"/home/me/docs", "/home/me/docs"},
        {"C:\\DATA", "C:\\DATA"},
        {"/tmp/\x1b[2J\x1b]0;owned\x07", "/tmp/\\e[2J\\e]0;owned\\x07"},
        {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84"},
        // clang-format would put each of two adjacent literals on a line of its own: the first ends
        // a hex escape.
        // clang-format off
        {"csi\x9b" "31m", "csi\\x9b31m"},                // a lone C1 byte
        {"csi\xc2\x9b" "31m", "csi\\xc2\\x9b31m"},        // C1 in its UTF-8 form
        // clang-format on
        {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},  // not UTF-8
        {"cut \xe2\x82", "cut \\xe2\\x82"},          // a sequence cut off
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
    };
    for (const Case& c : cases) EXPECT_EQ(shownText(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace qm::test
