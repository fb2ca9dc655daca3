#include "dotmatrix/pdfPages.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "base/cp437.h"
#include "dotmatrix/boxGlyphs.h"

namespace qm {

namespace {

constexpr double pointsPerX = 72.0 / printerUnits::perInchX;  // 0.6
constexpr double pointsPerY = 72.0 / printerUnits::perInchY;  // 1/3
// The character matrix: 12 points high in a 1/6 inch line, the baseline at 9.5.
constexpr double glyphHeight = 11.0;
constexpr double baseline = 9.5;
// Draft is a plain monospace face; near letter quality a typewriter face with serifs.
constexpr const char* draftFace = "DejaVu Sans Mono";
constexpr const char* nlqFace = "FreeMono";
constexpr double emphasisShift = pointsPerX;       // a second pass one dot to the right
constexpr double doubleStrikeShift = pointsPerY;   // a second pass one step lower

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) s += char(c);
    else if (c < 0x800) { s += char(0xC0 | (c >> 6)); s += char(0x80 | (c & 0x3F)); }
    else if (c < 0x10000) { s += char(0xE0 | (c >> 12)); s += char(0x80 | ((c >> 6) & 0x3F)); s += char(0x80 | (c & 0x3F)); }
    else { s += char(0xF0 | (c >> 18)); s += char(0x80 | ((c >> 12) & 0x3F)); s += char(0x80 | ((c >> 6) & 0x3F)); s += char(0x80 | (c & 0x3F)); }
    return s;
}

// Box lines are collected as straight segments and joined where they meet end to end, so a
// frame of 78 cells is one stroke per line instead of 156 short ones.
struct Segment {
    bool bold, vertical;
    double across, from, to;  // the x of a vertical segment or the y of a horizontal one
    bool operator<(const Segment& o) const {
        return std::tie(bold, vertical, across, from) < std::tie(o.bold, o.vertical, o.across, o.from);
    }
};

// Glyphs drawn in one call share a face, a width and a strike offset.
struct RunKey {
    bool nlq, italic;
    uint8_t width;
    double dx, dy;
    bool operator<(const RunKey& o) const {
        return std::tie(nlq, italic, width, dx, dy) < std::tie(o.nlq, o.italic, o.width, o.dx, o.dy);
    }
};

} // namespace

// One Cairo surface, and for each face its glyph index of every IBM character.
struct PdfPages::Fonts {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    struct Face {
        cairo_font_face_t* face = nullptr;
        std::array<unsigned long, 256> glyph{};
        double advance = 0.6;  // of the em, for scaling the face to the pitch
    };
    std::map<std::pair<bool, bool>, Face> faces;  // (nlq, italic)
    std::map<RunKey, std::vector<cairo_glyph_t>> runs;
    std::vector<Segment> boxLines;

    Face* last = nullptr;
    std::pair<bool, bool> lastKey;
    Face& face(bool nlq, bool italic) {
        auto key = std::make_pair(nlq, italic);
        if (last && lastKey == key) return *last;
        last = &lookUp(key);
        lastKey = key;
        return *last;
    }
    Face& lookUp(std::pair<bool, bool> key) {
        const auto [nlq, italic] = key;
        auto it = faces.find(key);
        if (it != faces.end()) return it->second;
        Face f;
        f.face = cairo_toy_font_face_create(nlq ? nlqFace : draftFace,
                                            italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                            CAIRO_FONT_WEIGHT_NORMAL);
        cairo_matrix_t size, identity;
        cairo_matrix_init_scale(&size, 1, 1);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);  // true advances
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(f.face, &size, &identity, options);
        cairo_font_options_destroy(options);
        for (int ch = 0; ch < 256; ++ch) {
            std::string text = utf8(cp437Glyph(uint8_t(ch)));
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.c_str(), int(text.size()), &glyphs,
                                                 &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                count > 0)
                f.glyph[size_t(ch)] = glyphs[0].index;
            cairo_glyph_free(glyphs);
        }
        cairo_text_extents_t m;
        cairo_scaled_font_text_extents(scaled, "M", &m);
        if (m.x_advance > 0) f.advance = m.x_advance;
        cairo_scaled_font_destroy(scaled);
        return faces.emplace(key, f).first->second;
    }

    ~Fonts() {
        for (auto& [key, f] : faces) cairo_font_face_destroy(f.face);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

PdfPages::PdfPages(const std::string& path) : path_(path), fonts_(std::make_unique<Fonts>()) {
    fonts_->surface = cairo_pdf_surface_create(path.c_str(), pageWidthPoints, 792);
    cairo_pdf_surface_set_metadata(fonts_->surface, CAIRO_PDF_METADATA_CREATOR, "Quillmate");
    fonts_->cr = cairo_create(fonts_->surface);
}

PdfPages::~PdfPages() { close(); }

namespace {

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
            out.push_back({bold, vertical, mid, from, to});
        } else {
            out.push_back({bold, vertical, mid - gap, from, to});
            out.push_back({bold, vertical, mid + gap, from, to});
        }
    };
    arm(a.left, false, x0, cx, reachH, cy);
    arm(a.right, false, x1, cx, reachH, cy);
    arm(a.up, true, y0, cy, reachV, cx);
    arm(a.down, true, y1, cy, reachV, cx);
}

void strokeSegments(cairo_t* cr, std::vector<Segment>& segments) {
    if (segments.empty()) return;
    std::sort(segments.begin(), segments.end());
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    auto emit = [&](const Segment& s) {
        if (s.vertical) { cairo_move_to(cr, s.across, s.from); cairo_line_to(cr, s.across, s.to); }
        else { cairo_move_to(cr, s.from, s.across); cairo_line_to(cr, s.to, s.across); }
    };
    Segment run = segments[0];
    bool bold = run.bold;
    auto finishStroke = [&] {
        cairo_set_line_width(cr, bold ? 0.9 : 0.6);
        cairo_stroke(cr);
    };
    for (size_t i = 1; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (s.bold == run.bold && s.vertical == run.vertical && s.across == run.across && s.from <= run.to + 0.01) {
            run.to = std::max(run.to, s.to);
            continue;
        }
        emit(run);
        if (s.bold != bold) {
            finishStroke();
            bold = s.bold;
        }
        run = s;
    }
    emit(run);
    finishStroke();
}

} // namespace

void PdfPages::page(const PrintedPage& pg) {
    if (closed_) return;
    cairo_t* cr = fonts_->cr;
    cairo_pdf_surface_set_size(fonts_->surface, pageWidthPoints, pg.formLength * pointsPerY);
    cairo_set_source_rgb(cr, 0, 0, 0);

    // Text: one run of glyphs for each face, width and strike. The runs and box lines keep
    // their storage from page to page; consecutive characters mostly share a run.
    auto& runs = fonts_->runs;
    for (auto& [key, glyphs] : runs) glyphs.clear();
    std::vector<Segment>& boxLines = fonts_->boxLines;
    boxLines.clear();
    std::vector<cairo_glyph_t>* lastRun = nullptr;
    RunKey lastKey{};
    for (const PrintedChar& c : pg.chars) {
        const double x0 = leftMarginPoints + c.x * pointsPerX, y0 = c.y * pointsPerY;
        const double x1 = x0 + c.width * pointsPerX, y1 = y0 + c.lineHeight * pointsPerY;
        const bool bold = c.style & (printStyle::emphasised | printStyle::doubleStrike);
        if (c.style & printStyle::underline) {
            cairo_set_line_width(cr, 0.5);
            cairo_move_to(cr, x0, y0 + baseline + 1.5);
            cairo_line_to(cr, x1, y0 + baseline + 1.5);
            cairo_stroke(cr);
        }
        BoxArms arms;
        BlockShape block;
        if (boxArms(c.ch, arms)) {
            addBox(boxLines, arms, x0, y0, x1, y1, bold);
            continue;
        }
        if (blockShape(c.ch, block)) {
            cairo_set_source_rgba(cr, 0, 0, 0, block.ink);
            cairo_rectangle(cr, x0 + block.left * (x1 - x0), y0 + block.top * (y1 - y0),
                            (block.right - block.left) * (x1 - x0), (block.bottom - block.top) * (y1 - y0));
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            continue;
        }
        const bool nlq = c.style & printStyle::nlq, italic = c.style & printStyle::italic;
        const unsigned long index = fonts_->face(nlq, italic).glyph[c.ch];
        auto add = [&](double dx, double dy) {
            const RunKey key{nlq, italic, c.width, dx, dy};
            if (!lastRun || key < lastKey || lastKey < key) {
                lastRun = &runs[key];
                lastKey = key;
            }
            lastRun->push_back({index, x0 + dx, y0 + baseline + dy});
        };
        add(0, 0);
        if (c.style & printStyle::emphasised) add(emphasisShift, 0);
        if (c.style & printStyle::doubleStrike) add(0, doubleStrikeShift);
    }
    strokeSegments(cr, boxLines);
    for (auto& [key, glyphs] : runs) {
        if (glyphs.empty()) continue;
        Fonts::Face& f = fonts_->face(key.nlq, key.italic);
        cairo_set_font_face(cr, f.face);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, key.width * pointsPerX / f.advance, glyphHeight);
        cairo_set_font_matrix(cr, &m);
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    }
    cairo_show_page(cr);
}

bool PdfPages::close() {
    if (closed_) return error_.empty();
    closed_ = true;
    cairo_destroy(fonts_->cr);
    fonts_->cr = nullptr;
    cairo_surface_finish(fonts_->surface);
    cairo_status_t status = cairo_surface_status(fonts_->surface);
    if (status != CAIRO_STATUS_SUCCESS) error_ = cairo_status_to_string(status);
    return error_.empty();
}

} // namespace qm
