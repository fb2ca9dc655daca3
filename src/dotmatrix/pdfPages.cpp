#include "dotmatrix/pdfPages.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "dotmatrix/boxGlyphs.h"
#include "dotmatrix/pdfFile.h"
#include "dotmatrix/printerFonts.h"

namespace qm {

namespace {

constexpr double pointsPerX = 72.0 / printerUnits::perInchX;  // 0.6
constexpr double pointsPerY = 72.0 / printerUnits::perInchY;  // 1/3
// The character matrix: 11 points high in a 1/6 inch line, the baseline at 9.5.
constexpr double glyphHeight = 11.0;
constexpr double baseline = 9.5;
constexpr double emphasisShift = pointsPerX;       // a second pass one dot to the right
constexpr double doubleStrikeShift = pointsPerY;   // a second pass one step lower
constexpr double slant = 0.2;                      // italic print in a face that is upright
// Blanks a line's string spans (tabs, box characters) before a gap starts a string of its own.
constexpr int longestGap = 16;
// zlib's level for the pages' text: 0 writes it as it is.
constexpr int contentLevel = 0;

// Box lines are collected as straight segments and joined where they meet end to end, so a
// frame of 78 cells is one stroke per line instead of 156 short ones.
struct Segment {
    bool bold, vertical;
    double across, from, to;  // the x of a vertical segment or the y of a horizontal one
    bool operator<(const Segment& o) const {
        return std::tie(bold, vertical, across, from) < std::tie(o.bold, o.vertical, o.across, o.from);
    }
};

// The faces by index: bit 1 near letter quality, bit 0 italic.
constexpr int faceCount = 4;
int faceIndex(bool nlq, bool italic) { return (nlq ? 2 : 0) | (italic ? 1 : 0); }

// Characters written in one string share a face, a width and a strike offset.
struct RunKey {
    uint8_t face, width, dx, dy;  // dx, dy: 0 or 1 pass offset
    bool operator==(const RunKey&) const = default;
};

// The text of one key on the page being written: its strings, the last one still open.
struct Run {
    RunKey key;
    std::string matrix;  // "a b c d " of its text matrix
    std::string text;
    bool open = false;
    int32_t y = 0, nextX = 0;
};

void addPoint(std::string& out, double x, double y) {
    appendPdfNumber(out, x);
    out += ' ';
    appendPdfNumber(out, y);
    out += ' ';
}

// What each IBM character is drawn as.
enum class CharKind : uint8_t { glyph, box, block };
const std::array<CharKind, 256> charKinds = [] {
    std::array<CharKind, 256> kinds{};
    for (int ch = 0; ch < 256; ++ch) {
        BoxArms arms;
        BlockShape block;
        kinds[size_t(ch)] = boxArms(uint8_t(ch), arms)       ? CharKind::box
                            : blockShape(uint8_t(ch), block) ? CharKind::block
                                                             : CharKind::glyph;
    }
    return kinds;
}();

// Adds characters to a string; the bytes a literal string cannot hold as they are, escaped.
void addCodes(std::string& out, CharactersUsed& used, const PrintedChar* chars, size_t count) {
    size_t at = out.size();
    out.resize(at + 4 * count);  // room for every one escaped
    char* p = out.data() + at;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t ch = chars[i].ch;
        used[ch] = 1;
        if (ch == '(' || ch == ')' || ch == '\\') {
            *p++ = '\\';
            *p++ = char(ch);
        } else if (ch < 0x20) {
            *p++ = '\\';
            *p++ = char('0' + (ch >> 6));
            *p++ = char('0' + ((ch >> 3) & 7));
            *p++ = char('0' + (ch & 7));
        } else {
            *p++ = char(ch);
        }
    }
    out.resize(size_t(p - out.data()));
}

void strokeSegments(std::string& out, std::vector<Segment>& segments) {
    if (segments.empty()) return;
    std::sort(segments.begin(), segments.end());
    out += "2 J\n";  // square ends, so that the strokes of joining cells overlap
    auto emit = [&](const Segment& s) {
        if (s.vertical) {
            addPoint(out, s.across, s.from);
            out += "m ";
            addPoint(out, s.across, s.to);
        } else {
            addPoint(out, s.from, s.across);
            out += "m ";
            addPoint(out, s.to, s.across);
        }
        out += "l\n";
    };
    Segment run = segments[0];
    bool bold = run.bold;
    auto width = [&] { out += bold ? "0.9 w\n" : "0.6 w\n"; };
    width();
    for (size_t i = 1; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (s.bold == run.bold && s.vertical == run.vertical && s.across == run.across && s.from <= run.to + 0.01) {
            run.to = std::max(run.to, s.to);
            continue;
        }
        emit(run);
        if (s.bold != bold) {
            out += "S\n";
            bold = s.bold;
            width();
        }
        run = s;
    }
    emit(run);
    out += "S\n";
}

} // namespace

// The file, its fonts as the pages come to need them, and the page being written.
struct PdfPages::Document {
    template <class Output>
    explicit Document(Output output) : pdf(output) {
        catalog = pdf.reserve();
        pages = pdf.reserve();
        resources = pdf.reserve();
        info = pdf.reserve();
        encoding = pdf.reserve();
        toUnicode = pdf.reserve();
    }
    PdfFile pdf;
    int catalog, pages, resources, info, encoding, toUnicode;
    std::vector<int> pageObjects;
    std::array<PrinterFont, faceCount> fonts;
    std::array<int, faceCount> fontObjects{};  // 0: not used yet
    std::array<CharactersUsed, faceCount> used{};

    std::vector<Run> runs;  // kept from page to page, with their storage
    std::vector<Segment> boxLines;
    std::string content, marks;  // the page's operators; underlines and blocks

    Run& run(const RunKey& key) {
        for (Run& r : runs)
            if (r.key == key) return r;
        if (!fontObjects[key.face]) {
            fonts[key.face] = findPrinterFont(key.face & 2, key.face & 1);
            fontObjects[key.face] = pdf.reserve();
        }
        const PrinterFont& font = fonts[key.face];
        Run& r = runs.emplace_back();
        r.key = key;
        // The face scaled to the pitch, upside down like the page; slanted for italic
        // print when the face is upright.
        appendPdfNumber(r.matrix, key.width * pointsPerX / font.advance);
        r.matrix += " 0 ";
        appendPdfNumber(r.matrix, (key.face & 1) && !font.slanted ? slant * glyphHeight : 0);
        r.matrix += ' ';
        appendPdfNumber(r.matrix, -glyphHeight);
        r.matrix += ' ';
        return r;
    }
};

PdfPages::PdfPages(const std::string& path) : doc_(std::make_unique<Document>(path)) {}

PdfPages::PdfPages(std::FILE* file) : doc_(std::make_unique<Document>(file)) {}

PdfPages::~PdfPages() { close(); }

namespace {

// Adds a segment, lengthening one of the last few instead where it goes on from its end:
// a frame's line comes cell by cell, its double strokes and arms taking turns.
void addSegment(std::vector<Segment>& out, const Segment& s) {
    const size_t from = out.size() > 4 ? out.size() - 4 : 0;
    for (size_t i = out.size(); i-- > from;) {
        Segment& o = out[i];
        if (o.bold == s.bold && o.vertical == s.vertical && o.across == s.across && o.from <= s.from &&
            s.from <= o.to + 0.01) {
            o.to = std::max(o.to, s.to);
            return;
        }
    }
    out.push_back(s);
}

void addBox(std::vector<Segment>& out, const BoxArms& a, double x0, double y0, double x1, double y1, bool bold) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double gap = 1.1;  // half the distance between the strokes of a double line
    // A double arm reaches across the other direction's gap, so that the strokes meet.
    const bool vDouble = a.up == 2 || a.down == 2, hDouble = a.left == 2 || a.right == 2;
    const double reachH = vDouble ? gap : 0, reachV = hDouble ? gap : 0;
    auto arm = [&](uint8_t kind, bool vertical, double edge, double centre, double reach, double mid) {
        if (!kind) return;
        const double inner = edge < centre ? centre + reach : centre - reach;
        const double from = std::min(edge, inner), to = std::max(edge, inner);
        if (kind == 1) {
            addSegment(out, {bold, vertical, mid, from, to});
        } else {
            addSegment(out, {bold, vertical, mid - gap, from, to});
            addSegment(out, {bold, vertical, mid + gap, from, to});
        }
    };
    arm(a.left, false, x0, cx, reachH, cy);
    arm(a.right, false, x1, cx, reachH, cy);
    arm(a.up, true, y0, cy, reachV, cx);
    arm(a.down, true, y1, cy, reachV, cx);
}

} // namespace

void PdfPages::page(const PrintedPage& pg) {
    if (closed_) return;
    Document& d = *doc_;
    for (Run& r : d.runs) {
        r.text.clear();
        r.open = false;
    }
    d.boxLines.clear();
    d.marks.clear();
    Run* last = nullptr;
    const PrintedChar* const chars = pg.chars.data();
    const size_t count = pg.chars.size();
    for (size_t i = 0; i < count; ++i) {
        // Most characters go on from the last one in the same plain print: all of those that
        // follow it are added at once.
        auto goesOn = [&](const PrintedChar& c, int32_t x) {
            return c.style == 0 && c.x == x && c.y == last->y && c.width == last->key.width &&
                   charKinds[c.ch] == CharKind::glyph;
        };
        if (last && last->open && last->key == RunKey{0, chars[i].width, 0, 0} && goesOn(chars[i], last->nextX)) {
            size_t end = i;
            int32_t x = last->nextX;
            while (end < count && goesOn(chars[end], x)) x += chars[end++].width;
            addCodes(last->text, d.used[0], chars + i, end - i);
            last->nextX = x;
            i = end - 1;
            continue;
        }
        const PrintedChar& c = chars[i];
        const double x0 = leftMarginPoints + c.x * pointsPerX, y0 = c.y * pointsPerY;
        const double x1 = x0 + c.width * pointsPerX, y1 = y0 + c.lineHeight * pointsPerY;
        const bool bold = c.style & (printStyle::emphasised | printStyle::doubleStrike);
        if (c.style & printStyle::underline) {
            addPoint(d.marks, x0, y0 + baseline + 1.5);
            d.marks += "m ";
            addPoint(d.marks, x1, y0 + baseline + 1.5);
            d.marks += "l S\n";
        }
        BoxArms arms;
        BlockShape block;
        if (boxArms(c.ch, arms)) {
            addBox(d.boxLines, arms, x0, y0, x1, y1, bold);
            continue;
        }
        if (blockShape(c.ch, block)) {
            // On white paper a shade is a grey.
            appendPdfNumber(d.marks, 1 - block.ink);
            d.marks += " g ";
            addPoint(d.marks, x0 + block.left * (x1 - x0), y0 + block.top * (y1 - y0));
            addPoint(d.marks, (block.right - block.left) * (x1 - x0), (block.bottom - block.top) * (y1 - y0));
            d.marks += "re f 0 g\n";
            continue;
        }
        const uint8_t face = uint8_t(faceIndex(c.style & printStyle::nlq, c.style & printStyle::italic));
        auto add = [&](uint8_t dx, uint8_t dy) {
            const RunKey key{face, c.width, dx, dy};
            Run& r = last && last->key == key ? *last : d.run(key);
            last = &r;
            const int32_t gap = c.x - r.nextX;
            if (r.open && c.y == r.y && gap >= 0 && gap % c.width == 0 && gap / c.width <= longestGap) {
                r.text.append(size_t(gap / c.width), ' ');
                d.used[face][' '] = 1;  // the face must hold the blank the gap is written with
            } else {
                if (r.open) r.text += ")Tj\n";
                r.text += r.matrix;
                addPoint(r.text, x0 + dx * emphasisShift, y0 + baseline + dy * doubleStrikeShift);
                r.text += "Tm(";
                r.open = true;
                r.y = c.y;
            }
            addCodes(r.text, d.used[face], &c, 1);
            r.nextX = c.x + c.width;
        };
        add(0, 0);
        if (c.style & printStyle::emphasised) add(1, 0);
        if (c.style & printStyle::doubleStrike) add(0, 1);
    }

    // Upside down like the printer's forms: y runs from the top edge.
    const double height = pg.formLength * pointsPerY;
    std::string& out = d.content;
    out = "1 0 0 -1 0 ";
    appendPdfNumber(out, height);
    out += " cm\n";
    strokeSegments(out, d.boxLines);
    if (!d.marks.empty()) out += "0 J 0.5 w\n" + d.marks;
    bool inText = false;
    for (Run& r : d.runs) {
        if (r.text.empty()) continue;
        if (!inText) out += "BT\n";
        inText = true;
        out += "/F" + std::to_string(r.key.face) + " 1 Tf\n";
        out += r.text;
        out += ")Tj\n";
    }
    if (inText) out += "ET\n";

    const int contents = d.pdf.reserve(), object = d.pdf.reserve();
    d.pdf.stream(contents, "", out, contentLevel);
    std::string pageDict = "<</Type/Page/Parent " + std::to_string(d.pages) + " 0 R/MediaBox[0 0 ";
    appendPdfNumber(pageDict, pageWidthPoints);
    pageDict += ' ';
    appendPdfNumber(pageDict, height);
    pageDict += "]/Resources " + std::to_string(d.resources) + " 0 R/Contents " + std::to_string(contents) + " 0 R>>";
    d.pdf.object(object, pageDict);
    d.pageObjects.push_back(object);
}

void PdfPages::info(const std::string& key, const std::string& text) {
    info_ += "/" + key + "(";
    for (unsigned char c : text) {
        if (c == '(' || c == ')' || c == '\\') info_ += '\\';
        info_ += c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    info_ += ")";
}

bool PdfPages::close() {
    if (closed_) return error_.empty();
    closed_ = true;
    Document& d = *doc_;
    std::string fonts;
    bool anyFont = false;
    for (int face = 0; face < faceCount; ++face) {
        if (!d.fontObjects[size_t(face)]) continue;
        anyFont = true;
        writePrinterFont(d.pdf, d.fontObjects[size_t(face)], d.fonts[size_t(face)], d.used[size_t(face)],
                         d.encoding, d.toUnicode);
        fonts += "/F" + std::to_string(face) + " " + std::to_string(d.fontObjects[size_t(face)]) + " 0 R";
    }
    if (anyFont) writeIbmEncoding(d.pdf, d.encoding, d.toUnicode);
    d.pdf.object(d.resources, "<</Font<<" + fonts + ">>>>");
    std::string kids;
    for (int object : d.pageObjects) kids += std::to_string(object) + " 0 R ";
    d.pdf.object(d.pages, "<</Type/Pages/Count " + std::to_string(d.pageObjects.size()) + "/Kids[" + kids + "]>>");
    d.pdf.object(d.catalog, "<</Type/Catalog/Pages " + std::to_string(d.pages) + " 0 R>>");
    d.pdf.object(d.info, "<</Creator(Quillmate)/Producer(Quillmate)" + info_ + ">>");
    if (!d.pdf.finish(d.catalog, d.info)) error_ = d.pdf.error();
    return error_.empty();
}

} // namespace qm
