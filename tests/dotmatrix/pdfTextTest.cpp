// What a printout of the virtual printer holds, read back with poppler's and qpdf's tools as a
// user's programs would: the text of a Linux file, UTF-8 or IBM characters, the sheet the form
// is printed on, the place of each character, and a file that those tools read without a word.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "dotmatrix/printoutFixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class PdfText : public PrintoutFixture {
protected:
    struct Word {
        double xMin, yMin, xMax, yMax;
        std::string text;
    };
    // Each word of page 1 with its box, in points from the top left of the sheet.
    std::vector<Word> words(const std::string& pdf) {
        const std::string out = run("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
        static const std::regex word(
            "<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" xMax=\"(-?[0-9.]+)\" "
            "yMax=\"(-?[0-9.]+)\">([^<]*)</word>");
        std::vector<Word> found;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), word); it != std::sregex_iterator(); ++it)
            found.push_back(
                {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
        return found;
    }
    // The page's size in points, as pdfinfo gives it.
    std::pair<double, double> pageSize(const std::string& pdf) {
        std::smatch m;
        const std::string info = run("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(std::regex_search(info, m, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) << info;
        return m.empty() ? std::pair{0.0, 0.0} : std::pair{std::stod(m[1]), std::stod(m[2])};
    }
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The lines of a text as the printer prints them: 80 characters to a line, then the next.
std::vector<std::string> printedLines(const std::string& utf8Text) {
    std::vector<std::string> out;
    std::istringstream in(utf8Text);
    for (std::string line; std::getline(in, line);) {
        std::string piece;
        int count = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if ((uint8_t(line[i]) & 0xC0) != 0x80 && count == 80) {
                out.push_back(piece);
                piece.clear();
                count = 0;
            }
            if ((uint8_t(line[i]) & 0xC0) != 0x80) ++count;
            piece += line[i];
        }
        if (!piece.empty()) out.push_back(piece);
    }
    for (std::string& l : out)
        while (!l.empty() && l.back() == ' ') l.pop_back();
    std::erase_if(out, [](const std::string& l) { return l.empty(); });
    return out;
}

std::string utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) s += char(c);
    else if (c < 0x800) s += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    else if (c < 0x10000) s += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    else
        s += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
              char(0x80 | (c & 0x3F))};
    return s;
}

// The checkout's README, as a Linux file: lines ended by LF alone, a few UTF-8 characters. Each
// line starts at the left margin, as the file has it, and reads back as it is.
TEST_F(PdfText, AFileWithLineFeedsPrintsEachLineFromTheLeftMargin) {
    const std::string readme = readFile(fs::path(QM_SOURCE_DIR) / "README.md");
    ASSERT_FALSE(readme.empty());
    ASSERT_EQ(readme.find('\r'), std::string::npos);
    std::vector<std::string> expected = printedLines(readme);
    const std::string pdf = render("\x1b@" + readme);
    std::vector<std::string> got = textLines(pdf);
    ASSERT_GE(got.size(), 30u);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i], expected.at(i));
    }
}

// UTF-8 text prints as the characters it encodes, in the draft face or, where that lacks one,
// another installed face; an IBM file prints as the IBM characters, as with the IBM set.
TEST_F(PdfText, Utf8TextReadsBackAsItsUnicodeAndIbmTextAsItsIbmCharacters) {
    const std::string utf8 =
        "Caf\u00e9 \u2014 na\u00efve \u2192 r\u00e9sum\u00e9 \u2190 \u2191 \u2193\n"
        "\u250c\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2510\n"
        "\u2502 ok \u2502 \u00e0 \u2502\n"
        "\u2514\u2500\u2500\u2500\u2500\u2534\u2500\u2500\u2518\n"
        "\u201cquotes\u201d \u2013 en dash \u2026 \u00a7 \u20ac 5 \u00b0C \u0915\n";
    const std::string pdf = render(utf8);
    EXPECT_EQ(textLines(pdf), printedLines(utf8));
    const std::string fonts = run("pdffonts '" + pdf + "'");
    EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Free"), std::string::npos) << "U+0915 from a face that has it: " << fonts;

    // An IBM file: box graphics, accented letters, a block, a byte that is no UTF-8.
    // clang-format would put each of two adjacent literals on a line of its own: these end
    // hex escapes inside one row's bytes.
    // clang-format off
    const std::string ibm = "\xc9\xcd\xcd\xcb\xcd\xbb\r\n\xba\x82\x85\xba\x87\xba\r\n\xc8\xcd\xcd\xca\xcd\xbc\r\n"
                            "Stra\xe1" "e \x81" "ber \x9c" "5 \xdb\xb1\r\n";
    // clang-format on
    std::string decoded;
    for (char c : ibm) decoded += c == '\r' ? std::string() : c == '\n' ? "\n" : utf8Of(cp437Glyph(uint8_t(c)));
    const std::string automatic = render(ibm, "auto");
    const std::string asIbm = render(ibm, "ibm", {PrinterCharset::ibm, PrinterPaper::fanfold});
    std::vector<std::string> expected = printedLines(decoded);
    expected.back() = "Stra\u00dfe \u00fcber \u00a35 \u2588\u2592";
    EXPECT_EQ(textLines(automatic), expected);
    EXPECT_EQ(textLines(asIbm), expected);
    run("pdftoppm -gray -r 72 -singlefile '" + automatic + "' '" + (dir_ / "auto").string() + "'");
    run("pdftoppm -gray -r 72 -singlefile '" + asIbm + "' '" + (dir_ / "ibm").string() + "'");
    EXPECT_EQ(readFile(dir_ / "auto.pgm"), readFile(dir_ / "ibm.pgm")) << "the same page as the IBM set prints";
}

// Letter and A4 sheets hold the whole form: the first and the last line of a 66-line form,
// and of forms longer than the sheet, which are scaled down to fit it.
TEST_F(PdfText, TheFormSitsWholeOnTheSheetOfThePaper) {
    struct Form {
        const char* what;
        std::string length;
        int lines;
    };
    // clang-format off
    const Form forms[] = {
        {"66 lines", "\x1b" "CB", 66},
        {"72 lines", "\x1b" "CH", 72},
        {"12 inches", std::string("\x1b" "C\x00\x0c", 4), 72},
    };
    // clang-format on
    struct Paper {
        PrinterPaper paper;
        double width, height;
    };
    const Paper papers[] = {
        {PrinterPaper::letter, 612, 792}, {PrinterPaper::a4, 595.28, 841.89}, {PrinterPaper::fanfold, 612, 0}};
    for (const Form& f : forms) {
        for (const Paper& p : papers) {
            SCOPED_TRACE(std::string(f.what) + " on paper " + std::to_string(int(p.paper)));
            std::string stream = "\x1b@" + f.length + "TOP" + std::string(74, ' ') + "END";
            stream += std::string(size_t(f.lines - 1), '\n') + "BOTTOM" + std::string(70, ' ') + "LAST\x0c";
            const std::string pdf = render(stream, "out", {PrinterCharset::automatic, p.paper});
            const auto [width, height] = pageSize(pdf);
            EXPECT_NEAR(width, p.width, 0.01);
            const double sheet = p.height ? p.height : f.lines * 12.0;
            EXPECT_NEAR(height, sheet, 0.01);
            std::vector<Word> w = words(pdf);
            ASSERT_EQ(w.size(), 4u);
            for (const Word& word : w) {
                SCOPED_TRACE(word.text);
                EXPECT_GE(word.xMin, 0);
                EXPECT_LE(word.xMax, width);
                EXPECT_GE(word.yMin, -1.5) << "the face's ascent reaches a little above the first line";
                EXPECT_LE(word.yMax, height + 0.5) << "and its descent below the last";
            }
            EXPECT_EQ(w[0].text, "TOP");
            EXPECT_EQ(w[3].text, "LAST");
            // The last line stands in the form's last line, a line above the bottom of the
            // form, whatever the scale.
            const double scale = std::min(1.0, sheet / (f.lines * 12.0));
            EXPECT_NEAR(w[2].yMin - w[0].yMin, (f.lines - 1) * 12.0 * scale, 0.5);
        }
    }
}

// Where characters land: 10, 12 and 17.1 characters an inch, double width; lines of 1/6,
// 1/8, 7/72, n/216 and n/72 inch.
TEST_F(PdfText, PitchesAndLineSpacingPlaceCharactersAsOnPaper) {
    struct Pitch {
        const char* what;
        std::string codes;
        double cell;
    };
    const Pitch pitches[] = {
        {"pica", "\x1bP", 7.2},
        {"elite", "\x1bM", 6},
        {"condensed", "\x0f", 4.2},
        {"condensed elite", "\x1bM\x0f", 3.6},
        {"15 an inch", "\x1bg", 4.8},
        {"double width", "\x1bW1", 14.4},
        {"one line double width", "\x0e", 14.4},
    };
    for (const Pitch& p : pitches) {
        SCOPED_TRACE(p.what);
        std::vector<Word> w = words(render("\x1b@" + p.codes + "A         BCDEFGHIJK\r\n"));
        ASSERT_EQ(w.size(), 2u);
        EXPECT_NEAR(w[0].xMin, 18, 0.2) << "the first column";
        EXPECT_NEAR(w[1].xMin - w[0].xMin, 10 * p.cell, 0.2);
        EXPECT_NEAR(w[1].xMax - w[1].xMin, 10 * p.cell, 0.6);
    }
    struct Spacing {
        const char* what;
        std::string codes;
        double line;
    };
    // clang-format off
    const Spacing spacings[] = {
        {"6 lines an inch", "", 12}, {"ESC 0", "\x1b" "0", 9}, {"ESC 1", "\x1b" "1", 7}, {"ESC 2", "\x1b" "0\x1b" "2", 12},
        {"ESC 3 54", "\x1b" "3\x36", 18}, {"ESC A 10", "\x1b" "A\x0a", 10},
    };
    // clang-format on
    for (const Spacing& s : spacings) {
        SCOPED_TRACE(s.what);
        std::vector<Word> w = words(render("\x1b@" + s.codes + "one\ntwo\n\nfour\n"));
        ASSERT_EQ(w.size(), 3u);
        EXPECT_NEAR(w[1].yMin - w[0].yMin, s.line, 0.1);
        EXPECT_NEAR(w[2].yMin - w[0].yMin, 3 * s.line, 0.1);
    }
}

// A printout with every kind of mark passes qpdf's check; poppler's tools read it, and draw
// it, without a warning.
TEST_F(PdfText, APrintoutOfEveryKindOfMarkIsACleanPdf) {
    // clang-format off
    std::string stream = "\x1b@\x1b" "CB\x1bN\x06" "draft \x1b" "Eemph\x1b" "F \x1b" "Gdouble\x1bH \x1b" "4italic\x1b" "5 "
                         "\x1bx1nlq\x1bx0 \x1b-1under\x1b-0 \x0f" "condensed\x12 \x0e" "wide\r\n"
                         "\xc9\xcd\xbb\xb0\xb1\xb2\xdb\r\nA\b_ B\bB\r\n";
    // clang-format on
    stream += "Caf\xc3\xa9 \xe2\x86\x92 \xe0\xa4\x95 \xf0\x9f\x98\x80\r\n";
    for (int i = 0; i < 200; ++i) stream += "line " + std::to_string(i) + "\r\n";
    // A form of more marks than a part holds: lines 1/216 inch apart on a form of 22 inches.
    // clang-format off
    stream += std::string("\x0c\x1b" "C\x00\x16\x1b" "3\x01", 8);
    // clang-format on
    for (int i = 0; i < 900; ++i) stream += std::string(80, char('a' + i % 26)) + "\r\n";
    const std::string pdf = render(stream + "\x0c\x1b@");
    int status = 0;
    const std::string check = commandOutput("qpdf --check '" + pdf + "'", status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    run("pdftotext '" + pdf + "' /dev/null");
    EXPECT_NE(run("pdfinfo '" + pdf + "'").find("Pages:           5\n"), std::string::npos);
    const std::string last = run("pdftotext -f 5 -l 5 '" + pdf + "' -");
    EXPECT_EQ(std::count(last.begin(), last.end(), 'z'), 34 * 80) << "every mark of the form that came in parts";
    run("pdffonts '" + pdf + "'");
    run("pdftoppm -r 50 -png '" + pdf + "' '" + (dir_ / "page").string() + "'");
}

// A printout of more pages than the page tree puts under one node and more objects than the
// cross-reference table keeps in memory: every page is in the tree, every object where the
// table says.
TEST_F(PdfText, APrintoutOfManyPagesIsWhole) {
    std::string stream;
    for (int i = 0; i < 140000; ++i) stream += "A\x0c";
    const std::string pdf = render(stream);
    int status = 0;
    const std::string check = commandOutput("qpdf --check '" + pdf + "'", status);
    EXPECT_EQ(status, 0) << check.substr(0, 2000);
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos);
    EXPECT_NE(run("pdfinfo '" + pdf + "'").find("Pages:           140000"), std::string::npos);
    EXPECT_NE(run("pdftotext -f 139999 -l 140000 '" + pdf + "' -").find('A'), std::string::npos);
}

}  // namespace
}  // namespace qm::test
