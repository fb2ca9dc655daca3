#include "dotmatrix/pdf/pdfPages.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/cp437.h"
#include "dotmatrix/pdf/boxGlyphs.h"
#include "dotmatrix/pdf/pdfFile.h"
#include "dotmatrix/pdf/printerFonts.h"

namespace qm {

namespace {

constexpr double pointsPerX = 72.0 / printerUnits::perInchX;  // 0.6
constexpr double pointsPerY = 72.0 / printerUnits::perInchY;  // 1/3
// The character matrix: 11 points high in a 1/6 inch line, the baseline at 9.5.
constexpr double glyphHeight = 11.0;
constexpr double baseline = 9.5;
constexpr double emphasisShift = pointsPerX;      // a second pass one dot to the right
constexpr double doubleStrikeShift = pointsPerY;  // a second pass one step lower
constexpr double slant = 0.2;                     // italic print in a face that is upright
// Blanks a line's string spans (tabs, box characters) before a gap starts a string of its own.
constexpr int longestGap = 16;
// The zlib level the pages' text is packed at: the file as small as ps2pdf's of the same text,
// on threads that keep up with the layout.
constexpr int contentLevel = 5;
// The part of a form that holds print: the left margin and 8 inches of columns.
constexpr double printedWidthPoints = PdfPages::leftMarginPoints + 8 * 72;

// Box lines are collected as straight segments and joined where they meet end to end, so a
// frame of 78 cells is one stroke per line instead of 156 short ones.
struct Segment {
    bool bold, vertical;
    double across, from, to;  // the x of a vertical segment or the y of a horizontal one
    bool operator<(const Segment& o) const {
        return std::tie(bold, vertical, across, from) < std::tie(o.bold, o.vertical, o.across, o.from);
    }
};

int faceIndex(bool nlq, bool italic) { return (nlq ? 2 : 0) | (italic ? 1 : 0); }

// Characters written in one string share a font, a width and a strike offset.
struct RunKey {
    uint16_t font;
    uint8_t width, dx, dy;  // dx, dy: 0 or 1 pass offset
    bool italic, hidden;    // hidden: text for search and copy over what is drawn as lines
    bool nlq;               // near letter quality: filled and outlined, as its denser dots print
    bool operator==(const RunKey&) const = default;
};

// The text of one key on the page being written: its strings, the last one still open.
struct Run {
    RunKey key;
    std::string matrix;  // "a b c d " of its text matrix
    std::string text;
    bool open = false;
    int32_t y = 0, nextX = 0;
    // Where the string's line began (Tm, or ' below it) and the leading set, so that the next line
    // below at the same column is shown with '.
    bool haveLine = false;
    bool nextLine = false;  // the open string starts the next line
    int32_t lineX = 0, lineY = 0, leading = -1;
};

// The key of a second pass of the same characters, `dx` dots to the right and `dy` steps lower.
RunKey shifted(RunKey key, uint8_t dx, uint8_t dy) {
    key.dx = dx;
    key.dy = dy;
    return key;
}

// Where the layout of a form stands: the run that took the last character, and the line being
// written with the right end of what any run put on it: a string goes on across a gap with
// blanks only when no other run put something in the gap.
struct Pen {
    Run* last = nullptr;
    int32_t lineY = -1, lineRight = 0;
};

// A character cell on the page, in points from the form's top left.
struct CellBox {
    double x0, y0, x1, y1;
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

// The IBM line and block characters by their Unicode, in the range those are in.
constexpr char32_t firstDrawn = 0x2500, lastDrawn = 0x25A0;
const std::array<uint8_t, lastDrawn - firstDrawn + 1> drawnChars = [] {
    std::array<uint8_t, lastDrawn - firstDrawn + 1> table{};
    for (int b = 0x80; b < 0x100; ++b) {
        const char32_t ch = cp437Glyph(uint8_t(b));
        if (ch >= firstDrawn && ch <= lastDrawn && charKinds[size_t(b)] != CharKind::glyph)
            table[ch - firstDrawn] = uint8_t(b);
    }
    return table;
}();

// The IBM character a Unicode character is drawn as, when it is a line or a block.
bool drawnChar(char32_t ch, uint8_t& ibm) {
    if (ch < firstDrawn || ch > lastDrawn) return false;
    ibm = drawnChars[ch - firstDrawn];
    return ibm != 0;
}

void addCode(char*& p, uint8_t ch) {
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

// Adds characters of ASCII to a string (printed ones: never a control character), the bytes a
// literal string cannot hold as they are escaped.
void addAscii(std::string& out, std::array<uint8_t, 256>& used, const PrintedChar* chars, size_t count) {
    size_t at = out.size();
    out.resize(at + 2 * count);  // room for every one escaped
    char* p = out.data() + at;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t ch = uint8_t(chars[i].ch);
        used[ch] = 1;
        if (ch == '(' || ch == ')' || ch == '\\') *p++ = '\\';
        *p++ = char(ch);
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
        if (s.bold == run.bold && s.vertical == run.vertical && s.across == run.across &&
            s.from <= run.to + 0.01) {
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

// The sheet's size in points.
void sheetSize(PrinterPaper paper, double formHeight, double& width, double& height) {
    switch (paper) {
    case PrinterPaper::letter:
        width = 612;
        height = 792;
        return;
    case PrinterPaper::a4:
        width = 595.276;
        height = 841.89;
        return;
    case PrinterPaper::fanfold: break;
    }
    width = PdfPages::pageWidthPoints;
    height = formHeight;
}

}  // namespace

// Marks of forms given to the layout thread and not laid out yet, before the next form waits;
// a form counts as some marks more, for the memory of its own.
constexpr size_t mostWaitingMarks = 4 * DotMatrixPrinter::partSize;
constexpr size_t formWeight = 16;

// The file, its fonts as the pages come to need them, and the page being written. Forms are
// laid out on a thread of their own while the printer goes on; close() waits for it.
struct PdfPages::Document {
    template <class Output>  // a path, or a file its caller opened
    Document(Output output, const VirtualPrinterOptions& o) : pdf(output), options(o) {
        catalog = pdf.reserve();
        pages = pdf.reserve();
        resources = pdf.reserve();
        info = pdf.reserve();
        layout = std::thread([this] { layOutForms(); });
    }
    std::mutex mutex;
    std::condition_variable changed;
    // Forms go to the layout thread some tens at a time: handing over each on its own cost
    // more in waking threads than laying it out.
    std::vector<PrintedPage> batch;  // being filled by the printer's thread
    size_t batchMarks = 0;
    std::deque<std::vector<PrintedPage>> batches;
    size_t waitingMarks = 0;
    bool stopping = false;
    std::thread layout;

    void layOutForms() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || !batches.empty(); });
            if (batches.empty()) return;
            std::vector<PrintedPage> forms = std::move(batches.front());
            batches.pop_front();
            lock.unlock();
            size_t laidOut = 0;
            for (const PrintedPage& form : forms) {
                layOut(form);
                laidOut += form.chars.size() + formWeight;
            }
            lock.lock();
            waitingMarks -= laidOut;
            changed.notify_all();
        }
    }
    void add(const PrintedPage& form) {
        batch.push_back(form);
        batchMarks += form.chars.size() + formWeight;
        if (batchMarks >= DotMatrixPrinter::partSize) submit();
    }
    void submit() {
        if (batch.empty()) return;
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waitingMarks == 0 || waitingMarks + batchMarks <= mostWaitingMarks; });
        waitingMarks += batchMarks;
        batches.push_back(std::move(batch));
        batch = {};
        batchMarks = 0;
        lock.unlock();
        changed.notify_all();
    }
    void stop() {
        if (!layout.joinable()) return;
        submit();
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        layout.join();
    }
    // One form: its characters placed in the runs' strings, box lines and marks, then written
    // as a part of the page's contents; the page itself once its last part is written.
    void layOut(const PrintedPage& pg);
    void beginForm();
    void placeChars(const PrintedPage& pg);
    size_t goOnInPlainPrint(Pen& pen, const PrintedChar* chars, size_t i, size_t count);
    size_t placeChar(Pen& pen, const PrintedChar* chars, size_t i, size_t count);
    size_t drawLines(const PrintedChar* chars, size_t i, size_t count, uint8_t ibm, bool bold, const CellBox& box);
    void addText(Pen& pen, const RunKey& key, const PrintedChar& c, uint8_t code, size_t row, double x0,
                 double y0);
    void startAt(Run& r, const PrintedChar& c, double x0, double y0, int32_t lineRight);
    void writePart(double formHeight, double width, double height);
    void addPage(double width, double height);

    PdfFile pdf;
    VirtualPrinterOptions options;
    int catalog, pages, resources, info;
    // The page tree: pages under nodes of at most pagesPerNode, the nodes under the root, so
    // that no list of every page is kept.
    static constexpr size_t pagesPerNode = 1024;
    int node = 0;  // the node the pages go under now; 0: none yet
    std::string nodeKids;
    size_t nodePages = 0, pageCount = 0;
    std::vector<int> nodes;
    void endNode() {
        if (!nodePages) return;
        pdf.object(node, "<</Type/Pages/Parent " + std::to_string(pages) + " 0 R/Count " +
                             std::to_string(nodePages) + "/Kids[" + nodeKids + "]>>");
        nodes.push_back(node);
        node = 0;
        nodeKids.clear();
        nodePages = 0;
    }
    std::vector<int> contents;  // of the page being written, one stream a part
    std::string mediaBox;       // of the first page
    PrinterFaces faces;
    bool faceReady = false;
    uint16_t plainFont = 0;            // the IBM font of draft print
    std::array<bool, 128> plainHas{};  // which characters below 80h it has

    std::vector<Run> runs;  // kept from page to page, with their storage
    std::vector<Segment> boxLines;
    std::string content, marks;  // the part's operators; underlines and blocks

    void ready() {
        if (faceReady) return;
        faceReady = true;
        plainFont = faces.ibmFont(0);
        for (int ch = 0; ch < 128; ++ch) plainHas[size_t(ch)] = faces.ibmHas(0, uint8_t(ch));
    }

    Run& run(const RunKey& key) {
        for (Run& r : runs)
            if (r.key == key) return r;
        Run& r = runs.emplace_back();
        r.key = key;
        // The face scaled to the pitch, upside down like the page; slanted for italic
        // print when the face is upright.
        appendPdfNumber(r.matrix, key.width * pointsPerX / faces.advance(key.font));
        r.matrix += " 0 ";
        appendPdfNumber(r.matrix, key.italic && !faces.slanted(key.font) ? slant * glyphHeight : 0);
        r.matrix += ' ';
        appendPdfNumber(r.matrix, -glyphHeight);
        r.matrix += ' ';
        return r;
    }
};

PdfPages::PdfPages(const std::string& path, const VirtualPrinterOptions& options)
    : doc_(std::make_unique<Document>(path, options)) {}

PdfPages::PdfPages(std::FILE* file, const VirtualPrinterOptions& options)
    : doc_(std::make_unique<Document>(file, options)) {}

PdfPages::~PdfPages() { close(); }

void PdfPages::page(const PrintedPage& pg) {
    if (!closed_) doc_->add(pg);
}

void PdfPages::Document::layOut(const PrintedPage& pg) {
    ready();
    beginForm();
    placeChars(pg);
    // Upside down like the printer's forms: y runs from the top edge. A form longer than the
    // sheet is scaled to fit it, and then stands in the middle of its width.
    const double formHeight = pg.formLength * pointsPerY;
    double width, height;
    sheetSize(options.paper, formHeight, width, height);
    writePart(formHeight, width, height);
    if (pg.continues) return;
    addPage(width, height);
}

// The runs keep their keys and storage from form to form; their text, and the lines and
// marks, start empty.
void PdfPages::Document::beginForm() {
    for (Run& r : runs) {
        r.text.clear();
        r.open = false;
        r.haveLine = false;
        r.leading = -1;
    }
    boxLines.clear();
    marks.clear();
}

void PdfPages::Document::placeChars(const PrintedPage& pg) {
    Pen pen;
    const PrintedChar* const chars = pg.chars.data();
    const size_t count = pg.chars.size();
    for (size_t i = 0; i < count; ++i) {
        if (const size_t taken = goOnInPlainPrint(pen, chars, i, count)) {
            i += taken - 1;
            continue;
        }
        i += placeChar(pen, chars, i, count) - 1;
    }
}

// Most characters go on from the last one in the same plain print: all of those that follow
// it are added at once. How many went on (none: the character at `i` does not).
size_t PdfPages::Document::goOnInPlainPrint(Pen& pen, const PrintedChar* chars, size_t i, size_t count) {
    Run* const last = pen.last;
    auto goesOn = [&](const PrintedChar& c, int32_t x) {
        return c.style == 0 && c.strikes == 1 && c.ch < 0x80 && c.x == x && c.y == last->y &&
               c.width == last->key.width && plainHas[c.ch];
    };
    if (!last || !last->open || last->key.font != plainFont || last->key.dx != 0 || last->key.dy != 0 ||
        last->key.italic || last->key.hidden || last->key.nlq || !goesOn(chars[i], last->nextX))
        return 0;
    size_t end = i;
    int32_t x = last->nextX;
    while (end < count && goesOn(chars[end], x)) x += chars[end++].width;
    addAscii(last->text, faces.ibmUsed(0), chars + i, end - i);  // fonts may have moved
    last->nextX = pen.lineRight = x;
    return end - i;
}

// One character in its style, or a row of the same horizontal line; how many characters it
// took.
size_t PdfPages::Document::placeChar(Pen& pen, const PrintedChar* chars, size_t i, size_t count) {
    const PrintedChar& c = chars[i];
    if (c.y != pen.lineY) {
        pen.lineY = c.y;
        pen.lineRight = 0;
    }
    // A cell struck over and over is darker, as a second strike makes it: never more.
    const uint8_t style = c.strikes > 1 ? uint8_t(c.style | printStyle::doubleStrike) : c.style;
    const double x0 = leftMarginPoints + c.x * pointsPerX, y0 = c.y * pointsPerY;
    const double x1 = x0 + c.width * pointsPerX, y1 = y0 + c.lineHeight * pointsPerY;
    const bool bold = style & (printStyle::emphasised | printStyle::doubleStrike);
    const bool italic = style & printStyle::italic;
    const int face = faceIndex(style & printStyle::nlq, italic);
    if (style & printStyle::underline) {
        addPoint(marks, x0, y0 + baseline + 1.5);
        marks += "m ";
        addPoint(marks, x1, y0 + baseline + 1.5);
        marks += "l S\n";
    }
    uint8_t ibm = 0;
    const bool drawn = drawnChar(c.ch, ibm);
    const size_t row = drawn ? drawLines(chars, i, count, ibm, bold, CellBox{x0, y0, x1, y1}) : 1;
    const PrinterFaces::Code code = faces.code(face, c.ch);
    const int32_t right = std::max(pen.lineRight, c.x + int32_t(row) * c.width);
    const RunKey key{code.font, c.width, 0, 0, italic, drawn, bool(style & printStyle::nlq)};
    addText(pen, key, c, code.code, row, x0, y0);
    if (!drawn) {  // else its text once, unseen
        if (style & printStyle::emphasised) addText(pen, shifted(key, 1, 0), c, code.code, row, x0, y0);
        if (style & printStyle::doubleStrike) addText(pen, shifted(key, 0, 1), c, code.code, row, x0, y0);
    }
    pen.lineRight = right;
    return row;
}

// The box lines and block of a character drawn rather than printed; how many characters the
// box spans. A row of the same horizontal line (a frame's top and bottom) is one box as wide
// as the row: its strokes are the same, and its text goes in at once.
size_t PdfPages::Document::drawLines(const PrintedChar* chars, size_t i, size_t count, uint8_t ibm, bool bold,
                                     const CellBox& box) {
    const PrintedChar& c = chars[i];
    size_t row = 1;
    BoxArms arms;
    if (boxArms(ibm, arms)) {
        if (!arms.up && !arms.down) {
            while (i + row < count && chars[i + row].ch == c.ch && chars[i + row].style == c.style &&
                   chars[i + row].strikes == c.strikes && chars[i + row].width == c.width &&
                   chars[i + row].y == c.y && chars[i + row].x == c.x + int32_t(row) * c.width)
                ++row;
            addBox(boxLines, arms, box.x0, box.y0, box.x0 + double(row) * c.width * pointsPerX, box.y1, bold);
        } else {
            addBox(boxLines, arms, box.x0, box.y0, box.x1, box.y1, bold);
        }
    }
    BlockShape block;
    if (blockShape(ibm, block)) {
        // On white paper a shade is a grey.
        const double w = box.x1 - box.x0, h = box.y1 - box.y0;
        appendPdfNumber(marks, 1 - block.ink);
        marks += " g ";
        addPoint(marks, box.x0 + block.left * w, box.y0 + block.top * h);
        addPoint(marks, (block.right - block.left) * w, (block.bottom - block.top) * h);
        marks += "re f 0 g\n";
    }
    return row;
}

// `row` times `code` in the run of `key`, from the cell of `c` at (x0, y0).
void PdfPages::Document::addText(Pen& pen, const RunKey& key, const PrintedChar& c, uint8_t code, size_t row,
                                 double x0, double y0) {
    Run& r = pen.last && pen.last->key == key ? *pen.last : run(key);
    pen.last = &r;
    startAt(r, c, x0, y0, pen.lineRight);
    const size_t at = r.text.size();
    r.text.resize(at + 4 * row);
    char* p = r.text.data() + at;
    for (size_t n = 0; n < row; ++n) addCode(p, code);
    r.text.resize(size_t(p - r.text.data()));
    r.nextX = c.x + int32_t(row) * c.width;
}

// Starts a string of a run at a character, or goes on with the open one across a gap.
void PdfPages::Document::startAt(Run& r, const PrintedChar& c, double x0, double y0, int32_t lineRight) {
    const int32_t gap = c.x - r.nextX;
    if (r.open && c.y == r.y && r.nextX >= lineRight && gap >= 0 && gap % c.width == 0 &&
        gap / c.width <= longestGap) {
        if (gap) {
            r.text.append(size_t(gap / c.width), ' ');
            // The face must hold the blank the gap is written with.
            faces.code(r.key.italic ? 1 : 0, U' ');
        }
        return;
    }
    if (r.open) r.text += r.nextLine ? ")'\n" : ")Tj\n";
    const int32_t down = c.y - r.lineY;
    if (r.haveLine && c.x == r.lineX && down > 0) {
        if (down != r.leading) {
            char tl[32];
            std::snprintf(tl, sizeof tl, "%.6f TL ", down * pointsPerY / glyphHeight);
            r.text += tl;
            r.leading = down;
        }
        r.text += '(';  // shown with ', which moves to the next line first
        r.nextLine = true;
    } else {
        r.text += r.matrix;
        addPoint(r.text, x0 + r.key.dx * emphasisShift, y0 + baseline + r.key.dy * doubleStrikeShift);
        r.text += "Tm(";
        r.nextLine = false;
        r.haveLine = true;
        r.lineX = c.x;
    }
    r.lineY = c.y;
    r.open = true;
    r.y = c.y;
}

// The form's lines, marks and strings as one stream of the page's contents, scaled to the
// sheet of `width` by `height`.
void PdfPages::Document::writePart(double formHeight, double width, double height) {
    const double scale = std::min({1.0, height / formHeight, width / printedWidthPoints});
    const double left = scale < 1 ? std::max(0.0, (width - pageWidthPoints * scale) / 2) : 0;
    std::string& out = content;
    out = "q ";
    appendPdfNumber(out, scale);
    out += " 0 0 ";
    appendPdfNumber(out, -scale);
    out += ' ';
    addPoint(out, left, height);
    out += "cm\n";
    strokeSegments(out, boxLines);
    if (!marks.empty()) out += "0 J 0.5 w\n" + marks;
    bool inText = false;
    for (Run& r : runs) {
        if (r.text.empty()) continue;
        if (!inText) out += "BT\n";
        inText = true;
        out += "/F" + std::to_string(r.key.font) + " 1 Tf\n";
        if (r.key.hidden) out += "3 Tr\n";
        if (r.key.nlq) out += "2 Tr 0.3 w\n";
        out += r.text;
        out += r.nextLine ? ")'\n" : ")Tj\n";
        if (r.key.hidden || r.key.nlq) out += "0 Tr\n";
    }
    if (inText) out += "ET\n";
    out += "Q\n";

    const int part = pdf.reserve();
    pdf.stream(part, "", out, contentLevel);
    contents.push_back(part);
}

// The page of the parts written since the last one, under the page tree's current node. The
// page tree gives every page the resources and the first page's sheet; only a page on another
// sheet names its own.
void PdfPages::Document::addPage(double width, double height) {
    const int object = pdf.reserve();
    std::string box = "[0 0 ";
    appendPdfNumber(box, width);
    box += ' ';
    appendPdfNumber(box, height);
    box += ']';
    if (mediaBox.empty()) mediaBox = box;
    if (!node) node = pdf.reserve();
    std::string pageDict = "<</Type/Page/Parent " + std::to_string(node) + " 0 R";
    if (box != mediaBox) pageDict += "/MediaBox" + box;
    pageDict += "/Contents";
    if (contents.size() == 1) {
        pageDict += " " + std::to_string(contents[0]) + " 0 R>>";
    } else {
        pageDict += "[";
        for (int c : contents) pageDict += std::to_string(c) + " 0 R ";
        pageDict += "]>>";
    }
    contents.clear();
    pdf.object(object, pageDict);
    nodeKids += std::to_string(object) + " 0 R ";
    ++pageCount;
    if (++nodePages == pagesPerNode) endNode();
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
    d.stop();
    d.pdf.object(d.resources, "<</Font<<" + d.faces.write(d.pdf) + ">>>>");
    std::string kids;
    d.endNode();
    for (int object : d.nodes) kids += std::to_string(object) + " 0 R ";
    d.pdf.object(d.pages, "<</Type/Pages/Count " + std::to_string(d.pageCount) + "/Kids[" + kids + "]/Resources " +
                              std::to_string(d.resources) + " 0 R/MediaBox" +
                              (d.mediaBox.empty() ? "[0 0 612 792]" : d.mediaBox) + ">>");
    d.pdf.object(d.catalog, "<</Type/Catalog/Pages " + std::to_string(d.pages) + " 0 R>>");
    d.pdf.object(d.info, "<</Creator(Quillmate)/Producer(Quillmate)" + info_ + ">>");
    if (!d.pdf.finish(d.catalog, d.info)) error_ = d.pdf.error();
    return error_.empty();
}

}  // namespace qm

qm::PdfWriter* quillmateNewPdfWriter(std::FILE* file, const qm::VirtualPrinterOptions& options) {
    return new qm::PdfPages(file, options);
}
