// Printouts of the virtual printer, read back with poppler's tools as a user would look at
// them: page count, the text of each page with its columns, fonts and ink.
#include <stdlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <regex>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dotmatrix/printoutFixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class Printout : public PrintoutFixture {
protected:
    // Page 1 as a greyscale picture.
    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;
        unsigned char at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    };
    Picture picture(const std::string& pdf, int dpi) {
        const std::string base = (dir_ / "page").string();
        run("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " '" + pdf + "' '" + base + "'");
        std::ifstream in(base + ".pgm", std::ios::binary);
        Picture p;
        std::string magic;
        int max = 0;
        in >> magic >> p.width >> p.height >> max;
        in.get();
        p.pixels.resize(size_t(p.width) * size_t(p.height));
        in.read(reinterpret_cast<char*>(p.pixels.data()), std::streamsize(p.pixels.size()));
        EXPECT_EQ(magic, "P5");
        EXPECT_TRUE(in) << "a whole picture of " << pdf;
        fs::remove(base + ".pgm");
        return p;
    }
    // Dark pixels of page 1 at 72 dpi.
    long ink(const std::string& pdf) {
        long dark = 0;
        for (unsigned char c : picture(pdf, 72).pixels) dark += c < 128;
        return dark;
    }
};

// clang-format would put each of two adjacent literals on a line of its own: these end
// hex escapes inside one row's bytes.
// clang-format off
const std::string imitateStart = "\x1b@\x1b" "CB\x1bO";
// clang-format on

TEST_F(Printout, PageCountsFollowTheFormsOfTheJob) {
    EXPECT_EQ(pages(render(start + numbered(1, 60) + "\x0c\x1b@")), 1);
    EXPECT_EQ(pages(render(start + numbered(1, 61) + "\x0c\x1b@")), 2);
    // Imitated form feeds after each 60 lines break where the perforation skip does.
    EXPECT_EQ(pages(render(imitateStart + numbered(1, 60) + "\x0c" + numbered(61, 61) + "\x0c\x1b@")), 2);
}

TEST_F(Printout, TheTextKeepsItsColumnsAndLineNumbers) {
    // A framed header as the program prints it, then numbered lines.
    std::string header = "\xc9" + std::string(78, '\xcd') + "\xbb\r\n" + "\xba File: REPORT.TXT       Page: 1" +
                         std::string(47, ' ') + "\xba\r\n" + "\xc8" + std::string(78, '\xcd') + "\xbc\r\n";
    std::string pdf = render(start + header + numbered(1, 57) + numbered(58, 61) + "\x0c\x1b@");
    ASSERT_EQ(pages(pdf), 2);
    std::vector<std::string> first = textLines(pdf, 1);
    ASSERT_GE(first.size(), 60u);
    // The frame is drawn as lines, and its characters are the text under them.
    EXPECT_EQ(
        first[0], "\u2554" + [] {
            std::string s;
            for (int i = 0; i < 78; ++i) s += "\u2550";
            return s;
        }() + "\u2557");
    EXPECT_EQ(first[1].rfind("\u2551 File: REPORT.TXT", 0), 0u) << first[1];
    EXPECT_LT(first[1].find("File:"), first[1].find("Page: 1"));
    EXPECT_NE(first[1].find("Page: 1"), std::string::npos);
    // Every numbered line shows its number right-aligned before its text, in the same
    // columns on every line.
    const size_t textColumn = first[3].find("text of line 1");
    const size_t numberEnd = first[3].find_last_of("0123456789", textColumn);
    ASSERT_NE(textColumn, std::string::npos);
    for (size_t i = 1; i <= 57; ++i) {
        SCOPED_TRACE(first[i + 2]);
        EXPECT_EQ(first[i + 2].find("text of line " + std::to_string(i)), textColumn);
        EXPECT_EQ(first[i + 2].find_last_of("0123456789", textColumn), numberEnd);
        EXPECT_EQ(std::stoi(first[i + 2].substr(0, numberEnd + 1)), int(i));
    }
    std::vector<std::string> second = textLines(pdf, 2);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_NE(second[0].find("text of line 58"), std::string::npos);
}

// The bytes a PDF string must escape, IBM characters of the upper half, the blanks a tab
// leaves inside a line and a box character, in every face: the text reads back as printed.
TEST_F(Printout, IbmCharactersAndStringBytesReadBackAsPrinted) {
    // clang-format off
    struct Case { const char* what; std::string codes; } faces[] = {
        {"draft", ""}, {"italic", "\x1b" "4"}, {"near letter quality", "\x1bx\x01"},
        {"emphasised", "\x1b" "E"},
    };
    const std::string line = "f(x) = a\\b) (c \x80\x81\x82 \xe0\xe1\xe2 \xf0\xf1\xf2\xfb\xab\tend\xba" "after";
    // clang-format on
    const std::string expected =
        "f(x) = a\\b) (c \u00c7\u00fc\u00e9 \u03b1\u00df\u0393 "
        "\u2261\u00b1\u2265\u221a\u00bd   end\u2551after";
    for (const Case& face : faces) {
        SCOPED_TRACE(face.what);
        std::vector<std::string> lines = textLines(render(start + face.codes + line + "\r\n\x0c\x1b@"), 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(lines[0].find_first_not_of(' ')), expected);
    }
}

// The face embedded for a printout holds a glyph for every character its text is written
// with, the blanks a tab leaves inside a line included: a viewer draws a missing one as a box.
TEST_F(Printout, TheEmbeddedFaceHoldsEveryCharacterOfItsText) {
    const std::string pdf = render(start + "A\tB\x80\xe0\r\n\x0c\x1b@");
    std::ifstream in(pdf, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(file, m,
                                  std::regex("/Length1 ([0-9]+)/Length ([0-9]+)/Filter/FlateDecode>>\n"
                                             "stream\n")))
        << "no embedded face";
    std::string face(std::stoul(m[1].str()), '\0');
    libdeflate_decompressor* unpack = libdeflate_alloc_decompressor();
    size_t size = 0;
    const auto result = libdeflate_zlib_decompress(unpack, file.data() + m.position(0) + m.length(0),
                                                   std::stoul(m[2].str()), face.data(), face.size(), &size);
    libdeflate_free_decompressor(unpack);
    ASSERT_EQ(result, LIBDEFLATE_SUCCESS);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face ft;
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(face.data()), FT_Long(size), 0, &ft),
              0);
    for (char32_t c : {U'A', U'B', U' ', U'\u00c7', U'\u03b1'})
        EXPECT_NE(FT_Get_Char_Index(ft, FT_ULong(c)), 0u) << "no glyph for U+" << std::hex << unsigned(c);
    FT_Done_Face(ft);
    FT_Done_FreeType(library);
}

TEST_F(Printout, CompressedPrintPutsMoreColumnsOnALine) {
    auto longestLine = [&](const std::string& pdf) {
        size_t longest = 0;
        for (const std::string& l : textLines(pdf, 1)) {
            size_t n = 0;
            for (char c : l) n += c == 'x';
            longest = std::max(longest, n);
        }
        return longest;
    };
    const std::string text = std::string(200, 'x') + "\r\n\x0c\x1b@";
    EXPECT_EQ(longestLine(render(start + "\x1bP" + text, "pica")), 80u);
    EXPECT_EQ(longestLine(render(start + "\x1b\x0f" + text, "compressed")), 137u);
}

TEST_F(Printout, EachPrintLooksAsOnPaper) {
    const std::string text = "The quick brown fox jumps over the lazy dog 0123456789\r\n\x0c\x1b@";
    std::string draft = render(start + text, "draft");
    std::string nlq = render(start + "\x1bn" + text, "nlq");
    // clang-format off
    std::string bold = render(start + "\x1b" "E" + text, "bold");
    std::string twice = render(start + "\x1b" "G" + text, "twice");
    // clang-format on
    EXPECT_NE(run("pdffonts '" + draft + "'").find("DejaVuSansMono"), std::string::npos);
    EXPECT_NE(run("pdffonts '" + nlq + "'").find("FreeMono"), std::string::npos)
        << "near letter quality prints in a typewriter face";
    const long plain = ink(draft);
    EXPECT_GT(ink(nlq), plain * 3 / 4) << "and no fainter than draft";
    EXPECT_GT(ink(bold), plain * 5 / 4) << "emphasised strikes each character twice, a dot apart";
    EXPECT_GT(ink(twice), plain * 5 / 4) << "double-strike strikes each line twice, a step apart";
    // Overstriking: a character struck three times is darker than once, and no darker than
    // double-strike however often it is struck.
    std::string once = render(start + std::string(40, 'M') + "\r\n\x0c\x1b@", "once");
    std::string line3 = std::string(40, 'M') + "\r" + std::string(40, 'M') + "\r" + std::string(40, 'M');
    std::string thrice = render(start + line3 + "\r\n\x0c\x1b@", "thrice");
    std::string many;
    for (int i = 0; i < 50; ++i) many += std::string(40, 'M') + "\r";
    std::string often = render(start + many + "\r\n\x0c\x1b@", "often");
    EXPECT_GT(ink(thrice), ink(once) * 5 / 4);
    EXPECT_EQ(ink(often), ink(thrice));
}

TEST_F(Printout, BoxCharactersJoinIntoLines) {
    // A row of double horizontals is one unbroken stroke: across a picture of the page, the
    // row through its middle is dark from the first cell to the last.
    std::string pdf = render(start + std::string(40, '\xcd') + "\r\n\x0c\x1b@");
    const Picture px = picture(pdf, 144);
    // 144 dpi: the cells run from 0.25 inch (x 36) for 40 * 0.1 inch (576 px); the line's
    // top stroke is a little above the middle of the first 1/6 inch line (y 0 to 24).
    int best = 0;
    for (int y = 0; y < 24; ++y) {
        int dark = 0;
        for (int x = 36 + 2; x < 36 + 576 - 2; ++x) dark += px.at(x, y) < 160;
        best = std::max(best, dark);
    }
    EXPECT_GE(best, 576 - 4 - 2) << "a row with no gap between the cells";
}

}  // namespace
}  // namespace qm::test
