#include "dotmatrix/dotMatrixPrinter.h"

#include <algorithm>
#include <array>

#include "base/cp437.h"

namespace qm {

namespace {

constexpr uint8_t esc = 0x1B;
// The most of a line an automatic job holds before it decides on what came so far.
constexpr size_t mostHeld = 64 << 10;
// The codes that end a line, for the character set of an automatic job.
bool endsLine(uint8_t byte) { return byte == 0x0A || byte == 0x0B || byte == 0x0C; }
// Tabs stand every 8 characters of pica unless ESC D sets others.
constexpr int defaultTab = 8 * 12;
constexpr size_t mostTabs = 32, mostVerticalTabs = 16;

const std::array<char32_t, 256> ibmCharacters = [] {
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[size_t(b)] = b < 0x80 ? char32_t(b) : cp437Glyph(uint8_t(b));
    return table;
}();
char32_t ibmCharacter(uint8_t byte) { return ibmCharacters[byte]; }

uint32_t markHash(const PrintedChar& c) {
    uint64_t h = (uint64_t(uint32_t(c.x)) << 32) ^ (uint64_t(c.ch) << 16) ^ (uint64_t(c.style) << 8) ^ c.width;
    h *= 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32);
}
bool samePlace(const PrintedChar& a, const PrintedChar& b) {
    return a.x == b.x && a.ch == b.ch && a.style == b.style && a.width == b.width;
}

}  // namespace

// The held bytes of an automatic job, read again once its character set is known.
struct DotMatrixPrinter::Replay final : EscpParser::Handler {
    explicit Replay(DotMatrixPrinter& p) : printer(p) {}
    void text(const uint8_t* data, size_t size) override { printer.print(data, size); }
    void control(uint8_t byte) override { printer.act(byte); }
    void escape(uint8_t command, const std::vector<uint8_t>& params) override { printer.act(command, params); }
    DotMatrixPrinter& printer;
};

DotMatrixPrinter::DotMatrixPrinter(PageSink& sink, const VirtualPrinterOptions& options)
    : sink_(sink), options_(options) {
    decide(options_.charset == PrinterCharset::utf8 ? PrinterCharset::utf8 : PrinterCharset::ibm);
    undecided_ = options_.charset == PrinterCharset::automatic;
    initialize();
}

DotMatrixPrinter::~DotMatrixPrinter() = default;

void DotMatrixPrinter::feed(const uint8_t* data, size_t size) { parser_.feed(data, size, *this); }

// ---- The job's bytes as they arrive. An automatic job decides its set line by line: a line
// (up to LF, VT or FF) whose bytes beyond ASCII are all valid UTF-8 is read as UTF-8, any other
// in the IBM set, so that the IBM frame of a page header and a UTF-8 text below it both print.

void DotMatrixPrinter::text(const uint8_t* data, size_t size) {
    if (undecided_ && !holding_) {
        // Text in ASCII prints the same in either set: only from the first other byte on does
        // the set matter.
        const uint8_t* high = std::find_if(data, data + size, [](uint8_t b) { return b >= 0x80; });
        print(data, size_t(high - data));
        size -= size_t(high - data);
        data = high;
        if (size == 0) return;
        holding_ = true;
    }
    if (holding_) hold(data, size);
    else print(data, size);
}

void DotMatrixPrinter::control(uint8_t byte) {
    if (options_.charset == PrinterCharset::automatic && endsLine(byte)) {
        // The line is over: its set is decided if it was not, and the next line decides anew.
        if (holding_) decide(checker_.midSequence() ? PrinterCharset::ibm : PrinterCharset::utf8);
        act(byte);
        charset_ = PrinterCharset::ibm;
        undecided_ = true;
        return;
    }
    if (holding_) hold(&byte, 1);
    else act(byte);
}

void DotMatrixPrinter::escape(uint8_t command, const std::vector<uint8_t>& params) {
    if (!holding_) {
        act(command, params);
        return;
    }
    std::string sequence{char(esc), char(command)};
    sequence.append(params.begin(), params.end());
    hold(reinterpret_cast<const uint8_t*>(sequence.data()), sequence.size());
}

// Bytes of an undecided line: text is checked as UTF-8 (a control code or an escape sequence
// inside a sequence breaks it); the first byte that is not valid UTF-8 decides for the IBM set.
void DotMatrixPrinter::hold(const uint8_t* data, size_t size) {
    bool invalid = false;
    if (EscpParser::printable(data[0]))
        checker_.feed(
            data, size, [](char32_t) {}, [&](uint8_t) { invalid = true; });
    else invalid = checker_.midSequence();
    held_.append(reinterpret_cast<const char*>(data), size);
    if (invalid) decide(PrinterCharset::ibm);
    else if (held_.size() >= mostHeld) decide(PrinterCharset::utf8);  // valid so far: that decides
}

void DotMatrixPrinter::decide(PrinterCharset charset) {
    charset_ = charset;
    undecided_ = false;
    if (!holding_) return;
    holding_ = false;
    checker_ = {};
    Replay replay(*this);
    EscpParser parser;
    parser.feed(reinterpret_cast<const uint8_t*>(held_.data()), held_.size(), replay);
    held_.clear();
    held_.shrink_to_fit();
}

int DotMatrixPrinter::finish() {
    parser_.reset();
    if (holding_) decide(checker_.midSequence() ? PrinterCharset::ibm : PrinterCharset::utf8);
    flushSequence();
    if (inked_) eject();
    if (pagesEjected_ == 0) {
        page_.formLength = formLength_;
        page_.continues = false;
        sink_.page(page_);
        ++pagesEjected_;
    }
    initialize();
    const int pages = pagesEjected_;
    pagesEjected_ = 0;
    decide(options_.charset == PrinterCharset::utf8 ? PrinterCharset::utf8 : PrinterCharset::ibm);
    undecided_ = options_.charset == PrinterCharset::automatic;
    return pages;
}

// ---- The printer.

void DotMatrixPrinter::initialize() {
    // A form with marks on it leaves the printer: the current position is the new top of form.
    if (inked_) eject();
    page_.chars.clear();
    newLine();
    x_ = y_ = 0;
    lineSpacing_ = 36;
    formLength_ = 66 * 36;
    skipLength_ = 0;
    leftMargin_ = 0;
    rightMargin_ = printableWidth;
    pitch_ = 12;
    condensed_ = doubleWidth_ = doubleWidthLine_ = false;
    nlq_ = emphasised_ = doubleStrike_ = underline_ = italic_ = false;
    tabStops_.clear();
    tabStopsSet_ = false;
    verticalTabs_.clear();
    verticalTabsSet_ = false;
}

void DotMatrixPrinter::flushSequence() {
    decoder_.flush([&](uint8_t b) { put(ibmCharacter(b)); });
}

void DotMatrixPrinter::act(uint8_t byte) {
    flushSequence();
    switch (byte) {
    case 0x08:  // one character back, never past the left margin
        if (x_ - charWidth() >= leftMargin_) x_ -= charWidth();
        break;
    case 0x09: {
        int next = -1;
        if (!tabStopsSet_) {
            next = ((x_ - leftMargin_) / defaultTab + 1) * defaultTab + leftMargin_;
        } else {
            for (int t : tabStops_)
                if (t + leftMargin_ > x_) {
                    next = t + leftMargin_;
                    break;
                }
        }
        if (next >= 0 && next <= rightMargin_) x_ = next;  // no stop to the right: ignored
        break;
    }
    case 0x0A:  // a line feed returns to the left margin too
        doubleWidthLine_ = false;
        lineFeed(lineSpacing_);
        carriageReturn();
        break;
    case 0x0B: verticalTab(); break;
    case 0x0C: formFeed(); break;
    case 0x0D:
        carriageReturn();
        doubleWidthLine_ = false;
        break;
    case 0x0E: doubleWidthLine_ = true; break;
    case 0x0F: condensed_ = true; break;
    case 0x12: condensed_ = false; break;
    case 0x14: doubleWidthLine_ = false; break;
    default: break;  // NUL, BEL, DC1, DC3, CAN, DEL and the rest print nothing
    }
}

void DotMatrixPrinter::act(uint8_t c, const std::vector<uint8_t>& p) {
    flushSequence();
    auto on = [&] { return (p[0] & 1) != 0; };  // 0/1 or '0'/'1'
    switch (c) {
    case '@': initialize(); break;
    case 'C': {
        // 1 to 127 lines or 1 to 22 inches, and never longer than 22 inches; the printer
        // ignores any other length (a form of no length at all would be no form).
        const int length = p[0] != 0 ? (p[0] <= 127 ? p[0] * lineSpacing_ : 0) : p[1] * printerUnits::perInchY;
        if (length <= 0 || length > longestForm) break;
        if (inked_) eject();
        page_.chars.clear();
        y_ = 0;
        newLine();
        formLength_ = length;
        skipLength_ = 0;
        break;
    }
    case 'N': skipLength_ = p[0] * lineSpacing_; break;
    case 'O': skipLength_ = 0; break;
    case 'P': pitch_ = 12; break;
    case 'M': pitch_ = 10; break;
    case 'g': pitch_ = 8; break;
    case 0x0F: condensed_ = true; break;
    case 0x0E: doubleWidthLine_ = true; break;
    case 'n': nlq_ = true; break;
    case 'x': nlq_ = on(); break;
    case 'E': emphasised_ = true; break;
    case 'F': emphasised_ = false; break;
    case 'G': doubleStrike_ = true; break;
    case 'H': doubleStrike_ = false; break;
    case '4': italic_ = true; break;
    case '5': italic_ = false; break;
    case '-': underline_ = on(); break;
    case 'W':
        doubleWidth_ = on();
        if (!doubleWidth_) doubleWidthLine_ = false;
        break;
    case '!': setMaster(p[0]); break;
    case '0': lineSpacing_ = 27; break;
    case '1': lineSpacing_ = 21; break;
    case '2': lineSpacing_ = 36; break;
    case '3': lineSpacing_ = p[0]; break;
    case 'A':
        if (p[0] <= 85) lineSpacing_ = 3 * p[0];
        break;
    case 'J': lineFeed(p[0]); break;  // the column stays
    case 'Q':
        if (p[0] * pitch_ > leftMargin_) rightMargin_ = std::min(printableWidth, p[0] * pitch_);
        break;
    case 'l':
        if (p[0] * pitch_ < rightMargin_) leftMargin_ = x_ = p[0] * pitch_;
        break;
    case '$': {
        int at = leftMargin_ + 2 * (p[0] | (p[1] << 8));  // 1/60 inch
        if (at <= rightMargin_) x_ = at;
        break;
    }
    case '\\': {
        int at = x_ + int16_t(p[0] | (p[1] << 8));
        if (at >= leftMargin_ && at <= rightMargin_) x_ = at;
        break;
    }
    case 'D':
        // Columns of the pitch in force, ascending; the first that is not ends the list.
        tabStops_.clear();
        tabStopsSet_ = true;
        for (size_t i = 0; i < p.size() && p[i] != 0 && tabStops_.size() < mostTabs; ++i) {
            const int at = p[i] * charWidth();
            if (!tabStops_.empty() && at <= tabStops_.back()) break;
            tabStops_.push_back(at);
        }
        break;
    case 'B':
        // Lines of the spacing in force, from the top of the form, ascending.
        verticalTabs_.clear();
        verticalTabsSet_ = true;
        for (size_t i = 0; i < p.size() && p[i] != 0 && verticalTabs_.size() < mostVerticalTabs; ++i) {
            const int at = p[i] * lineSpacing_;
            if (!verticalTabs_.empty() && at <= verticalTabs_.back()) break;
            verticalTabs_.push_back(at);
        }
        break;
    default: break;  // taken with its parameters, prints nothing
    }
}

void DotMatrixPrinter::setMaster(uint8_t bits) {
    pitch_ = bits & 0x01 ? 10 : 12;
    condensed_ = bits & 0x04;
    emphasised_ = bits & 0x08;
    doubleStrike_ = bits & 0x10;
    doubleWidth_ = bits & 0x20;
    italic_ = bits & 0x40;
    underline_ = bits & 0x80;
}

int DotMatrixPrinter::charWidth() const {
    int w = pitch_;
    if (condensed_ && pitch_ == 12) w = 7;       // 17.1 characters an inch
    else if (condensed_ && pitch_ == 10) w = 6;  // 20 an inch
    if (doubleWidth_ || doubleWidthLine_) w *= 2;
    return w;
}

uint8_t DotMatrixPrinter::style() const {
    uint8_t s = 0;
    if (nlq_) s |= printStyle::nlq;
    if (emphasised_) s |= printStyle::emphasised;
    if (doubleStrike_) s |= printStyle::doubleStrike;
    if (underline_) s |= printStyle::underline;
    if (italic_) s |= printStyle::italic;
    return s;
}

void DotMatrixPrinter::print(const uint8_t* text, size_t count) {
    runStyle_ = style();
    runHeight_ = uint8_t(std::min(lineSpacing_, 255));
    runWidth_ = uint8_t(charWidth());
    if (charset_ != PrinterCharset::utf8) {
        printIbm(text, count);
        return;
    }
    // Stretches of ASCII at once; the rest through the decoder, a sequence at a time.
    const uint8_t* const end = text + count;
    while (text < end) {
        if (!decoder_.midSequence()) {
            const uint8_t* ascii = text;
            while (ascii < end && *ascii < 0x80) ++ascii;
            printIbm(text, size_t(ascii - text));
            text = ascii;
        }
        if (text < end)
            decoder_.feed(
                text++, 1, [&](char32_t ch) { put(ch); }, [&](uint8_t b) { put(ibmCharacter(b)); });
    }
}

// Characters in the IBM set. On a line the head has only moved right on, as many as fit are
// laid down at once: no mark of them can meet one before.
void DotMatrixPrinter::printIbm(const uint8_t* text, size_t count) {
    while (count > 0) {
        if (x_ + runWidth_ > rightMargin_ || x_ < lineRight_ || lineIndexed_ != 0) {
            put(ibmCharacter(*text++));
            --count;
            continue;
        }
        const size_t n = std::min({count, size_t((rightMargin_ - x_) / runWidth_), partSize - page_.chars.size()});
        const size_t at = page_.chars.size();
        page_.chars.resize(at + n);
        PrintedChar* out = page_.chars.data() + at;
        int32_t x = x_;
        bool ink = underline_;
        for (size_t i = 0; i < n; ++i, x += runWidth_) {
            out[i] = {x, y_, ibmCharacters[text[i]], runStyle_, runWidth_, runHeight_, 1};
            ink |= text[i] != ' ';
        }
        inked_ |= ink;
        lineRight_ = x - runWidth_ + 1;
        x_ = x;
        text += n;
        count -= n;
        if (page_.chars.size() >= partSize) sendPart();
    }
}

void DotMatrixPrinter::put(char32_t ch) {
    if (x_ + runWidth_ > rightMargin_) {  // the line is full: the printer prints it and feeds a line
        doubleWidthLine_ = false;
        lineFeed(lineSpacing_);
        carriageReturn();
        runWidth_ = uint8_t(charWidth());
    }
    // Blanks are kept with the rest (a line drawn as one run of glyphs is cheaper to draw than
    // words placed one by one), but only other characters make a form worth a page.
    strike({x_, y_, ch, runStyle_, runWidth_, runHeight_, 1});
    if (ch != ' ' || underline_) inked_ = true;
    x_ += runWidth_;
}

// A mark where the same character was struck before on this line strikes it once more; any
// other goes on the form. Marks of a line that only moves right never meet, so the index of
// the line's marks is made only once the head goes back over them.
void DotMatrixPrinter::strike(const PrintedChar& c) {
    if (c.x >= lineRight_ && lineIndexed_ == 0) {
        page_.chars.push_back(c);
        lineRight_ = c.x + 1;
    } else {
        indexLine();
        const size_t mask = lineIndex_.size() - 1;
        size_t at = markHash(c) & mask;
        for (; lineIndex_[at]; at = (at + 1) & mask) {
            PrintedChar& o = page_.chars[lineIndex_[at] - 1];
            if (samePlace(o, c)) {
                if (o.strikes < 255) ++o.strikes;
                return;
            }
        }
        page_.chars.push_back(c);
        lineIndex_[at] = uint32_t(page_.chars.size());
        ++lineIndexed_;
        lineRight_ = std::max(lineRight_, c.x + 1);
    }
    if (page_.chars.size() >= partSize) sendPart();
}

// Every mark of the line in the index, with room for one more at most half full.
void DotMatrixPrinter::indexLine() {
    const size_t marks = page_.chars.size() - lineStart_;
    if (lineIndex_.size() < 2 * (marks + 1)) {
        size_t size = 64;
        while (size < 4 * (marks + 1)) size *= 2;
        lineIndex_.assign(size, 0);
        lineIndexed_ = 0;
    }
    const size_t mask = lineIndex_.size() - 1;
    for (size_t i = lineStart_ + lineIndexed_; i < page_.chars.size(); ++i) {
        size_t at = markHash(page_.chars[i]) & mask;
        while (lineIndex_[at]) at = (at + 1) & mask;
        lineIndex_[at] = uint32_t(i + 1);
    }
    lineIndexed_ = marks;
}

void DotMatrixPrinter::newLine() {
    lineStart_ = page_.chars.size();
    lineRight_ = 0;
    if (lineIndexed_) std::fill(lineIndex_.begin(), lineIndex_.end(), 0);
    lineIndexed_ = 0;
}

// The marks so far go to the sink as a part of the form; blanks alone are dropped.
void DotMatrixPrinter::sendPart() {
    if (inked_) {
        page_.formLength = formLength_;
        page_.continues = true;
        sink_.page(page_);
    }
    page_.chars.clear();
    newLine();
}

void DotMatrixPrinter::carriageReturn() { x_ = leftMargin_; }

void DotMatrixPrinter::lineFeed(int amount) {
    const int before = y_;
    y_ += amount;
    if (skipLength_ > 0 && skipLength_ < formLength_ && y_ >= formLength_ - skipLength_) {
        eject();
    } else if (y_ >= formLength_) {
        int carried = y_ - formLength_;
        eject();
        y_ = std::min(carried, formLength_ - 1);
    }
    if (y_ != before) newLine();
}

void DotMatrixPrinter::formFeed() {
    carriageReturn();
    doubleWidthLine_ = false;
    eject();
}

// VT goes to the next vertical tab: a line feed while none was ever set, a carriage return
// once all were cleared, the next form when none is left on this one.
void DotMatrixPrinter::verticalTab() {
    doubleWidthLine_ = false;
    carriageReturn();
    if (!verticalTabsSet_) {
        lineFeed(lineSpacing_);
        return;
    }
    if (verticalTabs_.empty()) return;
    const int bottom = skipLength_ > 0 && skipLength_ < formLength_ ? formLength_ - skipLength_ : formLength_;
    for (int t : verticalTabs_) {
        if (t <= y_) continue;
        if (t >= bottom) break;
        lineFeed(t - y_);
        return;
    }
    eject();
}

void DotMatrixPrinter::eject() {
    // A form with nothing on it is paper, not a page: only forms with marks are kept.
    if (inked_) {
        page_.formLength = formLength_;
        page_.continues = false;
        sink_.page(page_);
        ++pagesEjected_;
    }
    page_.chars.clear();
    inked_ = false;
    y_ = 0;
    newLine();
}

}  // namespace qm
