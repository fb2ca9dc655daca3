// Paging forward through any text shows every byte of it once: generated texts with short,
// empty, exactly full and overlong lines, tabs, control bytes and high characters are walked
// row by row with Down and page by page with PgDn, and what the screen showed is compared with
// the text itself, not with a second copy of the viewer's rules.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "viewer/viewerRun.h"

namespace qm::test {
namespace {

std::string generatedText(uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    std::string s;
    int target = 200 + pick(2800);
    while (int(s.size()) < target) {
        int kind = pick(100);
        if (kind < 55) {
            s += char('A' + pick(26));
        } else if (kind < 62) {
            s += ' ';
        } else if (kind < 72) {
            s += '\n';
        } else if (kind < 77) {
            s += '\t';
        } else if (kind < 80) {
            s += char(0xB0 + pick(0x40));  // line drawing and the like
        } else if (kind < 82) {
            s += std::string(1, "\x00\x1a\x01\x1b"[pick(4)]);  // not shown, no column
        } else if (kind < 85) {
            // A line of 79 to 81 columns, then a line feed: the wrap's edge.
            s += '\n';
            int width = 79 + pick(3);
            for (int i = 0; i < width; ++i) s += char('a' + pick(26));
            s += '\n';
        } else if (kind < 87) {
            int width = 80 + pick(300);  // an overlong line, tabs in it now and then
            for (int i = 0; i < width; ++i) s += pick(20) ? char('a' + pick(26)) : '\t';
        } else if (kind < 88) {
            // Letters among bytes that take no column: a row that ends by its byte count.
            for (int i = 0, n = 60 + pick(60); i < n; ++i) s += pick(3) ? '\0' : char('a' + pick(26));
        } else {
            s += char('0' + pick(10));
        }
    }
    if (pick(2)) s += '\n';
    return s;
}

// What a screen can show of the text, in order: every byte that leaves a mark.
std::string visibleBytes(const std::string& text) {
    std::string s;
    for (char c : text)
        if (uint8_t(c) > 0x20) s += c;
    return s;
}

std::string marksOnRow(const TestMachine& t, int row) {
    std::string s;
    for (char c : t.rowText(row))
        if (uint8_t(c) > 0x20) s += c;
    return s;
}

std::string textArea(const TestMachine& t) {
    std::string s;
    for (int row = 0; row < 24; ++row) s += t.rowText(row);
    return s;
}

TEST(ViewerPaging, EveryByteIsShownOnceGoingForward) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::string text = generatedText(seed);
        TestMachine t;
        viewFile(t, text);

        // Row by row: the first page, then each row that Down brings in at the foot.
        std::string seen;
        for (int row = 0; row < 24; ++row) seen += marksOnRow(t, row);
        std::map<int, std::string> pages;  // the text area by counter
        pages[shownCounter(t)] = textArea(t);
        int downs = 0;
        for (; downs < 3000; ++downs) {
            int before = shownCounter(t);
            t.press("Down");
            if (endNoticeShown(t)) break;
            int after = shownCounter(t);
            if (after == before) continue;  // the step that found no more text
            ASSERT_EQ(after, before + 1);
            seen += marksOnRow(t, 23);
            pages[after] = textArea(t);
        }
        ASSERT_LT(downs, 3000) << "the end notice never came";
        EXPECT_EQ(seen, visibleBytes(text));

        // Page by page: each page is the one the rows reached at the same counter, the last
        // one included, and one row up (found from the start) and one down again gives the
        // rows' page at the counter it ends on.
        t.press("Home");
        for (int pgdns = 0;; ++pgdns) {
            ASSERT_LT(pgdns, 200) << "the end notice never came";
            const std::string page = textArea(t);
            const int counter = shownCounter(t);
            t.press("PgDn");
            if (endNoticeShown(t)) {
                EXPECT_EQ(page, pages.rbegin()->second) << "the last page, at " << counter;
                break;
            }
            ASSERT_TRUE(pages.count(counter)) << counter;
            EXPECT_EQ(page, pages[counter]) << "the page at " << counter;
            // (Not on the last page: Up there clears the end flag, and PgDn would find the
            // same last page again and again.)
            if (shownCounter(t) >= 27 && textArea(t) != pages.rbegin()->second) {
                t.press("Up");
                t.press("Down");
                const int back = shownCounter(t);
                ASSERT_TRUE(pages.count(back)) << back;
                EXPECT_EQ(textArea(t), pages[back]) << "Up and Down, at " << back;
            }
        }
    }
}

}  // namespace
}  // namespace qm::test
