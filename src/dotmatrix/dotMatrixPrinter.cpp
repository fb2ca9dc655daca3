#include "dotmatrix/dotMatrixPrinter.h"

#include <algorithm>

namespace qm {

namespace {

constexpr uint8_t esc = 0x1B;

// Escape commands by the number of parameter bytes that follow them. Anything not listed
// takes none; the variable ones are counted in paramCount.
bool takesOne(uint8_t c) {
    switch (c) {
    case 'N': case '-': case '3': case 'A': case 'J': case 'W': case '!': case 'x': case 'Q':
    case 'l': case 'R': case 't': case 'U': case 'S': case 'p': case 's': case 'k': case 0x19:
    case '/': case 'a': case ' ': case 'r': case 'I': case 'i': case 'j': case '%': case 'w':
    case 'q': case '+':
        return true;
    default:
        return false;
    }
}

int word(const std::vector<uint8_t>& p, size_t at) { return p[at] | (p[at + 1] << 8); }

} // namespace

DotMatrixPrinter::DotMatrixPrinter(PageSink& sink) : sink_(sink) { initialize(); }

void DotMatrixPrinter::initialize() {
    // A form with marks on it leaves the printer: the current position is the new top of form.
    if (inked_) eject();
    page_.chars.clear();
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
}

namespace {
bool printable(uint8_t byte) { return byte >= 0x20 && byte != 0x7F; }
}

void DotMatrixPrinter::feed(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size;) {
        if (inEscape_ || !printable(data[i])) {
            feed(data[i++]);
            continue;
        }
        size_t end = i + 1;
        while (end < size && printable(data[end])) ++end;
        jobHasOutput_ = true;
        initAfterOutput_ = false;
        print(data + i, end - i);
        i = end;
    }
}

void DotMatrixPrinter::feed(uint8_t byte) {
    if (inEscape_) {
        if (!haveCommand_) {
            command_ = byte;
            haveCommand_ = true;
            params_.clear();
        } else {
            params_.push_back(byte);
        }
        int needed = paramCount(command_, params_);
        bool complete = needed < 0 ? (!params_.empty() && params_.back() == 0) || params_.size() > 64
                                   : int(params_.size()) >= needed;
        if (!complete) return;
        inEscape_ = false;
        if (command_ == '@') {
            initAfterOutput_ = jobHasOutput_;
        } else {
            jobHasOutput_ = true;
        }
        escape(command_, params_);
        return;
    }
    initAfterOutput_ = false;
    if (byte == esc) {
        inEscape_ = true;
        haveCommand_ = false;
        return;
    }
    jobHasOutput_ = true;
    if (printable(byte)) print(&byte, 1);
    else control(byte);
}

int DotMatrixPrinter::paramCount(uint8_t c, const std::vector<uint8_t>& p) const {
    switch (c) {
    case 'C': return !p.empty() && p[0] == 0 ? 2 : 1;
    case '$': case '\\': case 'e': case 'f': case '?': return 2;
    case ':': return 3;
    case 'D': case 'B': return -1;                 // a list ended by NUL
    case 'b': return p.empty() ? 1 : -1;           // a channel, then a list
    case 'K': case 'L': case 'Y': case 'Z':        // bit images: nL nH and the columns
        return p.size() < 2 ? 2 : 2 + word(p, 0);
    case '^': return p.size() < 3 ? 3 : 3 + 2 * word(p, 1);
    case '*': {
        if (p.size() < 3) return 3;
        int perColumn = p[0] >= 32 ? 3 : 1;
        return 3 + perColumn * word(p, 1);
    }
    case '(': return p.size() < 3 ? 3 : 3 + word(p, 1);  // ESC ( c nL nH data
    case '&': {                                          // user characters: 12 bytes each
        if (p.size() < 3) return 3;
        int count = p[2] >= p[1] ? p[2] - p[1] + 1 : 0;
        return 3 + 12 * count;
    }
    default: return takesOne(c) ? 1 : 0;
    }
}

void DotMatrixPrinter::control(uint8_t byte) {
    switch (byte) {
    case 0x08: x_ = std::max(leftMargin_, x_ - charWidth()); break;
    case 0x09: {
        int next = -1;
        if (tabStops_.empty()) {
            int stop = 8 * charWidth();
            next = ((x_ - leftMargin_) / stop + 1) * stop + leftMargin_;
        } else {
            for (int t : tabStops_)
                if (t > x_) { next = t; break; }
        }
        if (next >= 0 && next <= rightMargin_) x_ = next;
        break;
    }
    case 0x0A: case 0x0B: lineFeed(lineSpacing_); break;
    case 0x0C: formFeed(); break;
    case 0x0D: carriageReturn(); break;
    case 0x0E: doubleWidthLine_ = true; break;
    case 0x0F: condensed_ = true; break;
    case 0x12: condensed_ = false; break;
    case 0x14: doubleWidthLine_ = false; break;
    default: break;  // NUL, BEL, DC1, DC3, CAN, DEL and the rest print nothing
    }
}

void DotMatrixPrinter::escape(uint8_t c, const std::vector<uint8_t>& p) {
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
    case 'W': doubleWidth_ = on(); break;
    case '!': setMaster(p[0]); break;
    case '0': lineSpacing_ = 27; break;
    case '1': lineSpacing_ = 21; break;
    case '2': lineSpacing_ = 36; break;
    case '3': lineSpacing_ = p[0]; break;
    case 'A': lineSpacing_ = 3 * p[0]; break;
    case 'J': lineFeed(p[0]); break;
    case 'Q':
        if (p[0] * pitch_ > leftMargin_) rightMargin_ = std::min(printableWidth, p[0] * pitch_);
        break;
    case 'l':
        if (p[0] * pitch_ < rightMargin_) leftMargin_ = x_ = p[0] * pitch_;
        break;
    case '$': {
        int at = leftMargin_ + 2 * word(p, 0);  // 1/60 inch
        if (at <= rightMargin_) x_ = at;
        break;
    }
    case '\\': {
        int at = x_ + int16_t(word(p, 0));
        if (at >= leftMargin_ && at <= rightMargin_) x_ = at;
        break;
    }
    case 'D':
        tabStops_.clear();
        for (uint8_t col : p) {
            if (col == 0) break;
            int at = leftMargin_ + col * charWidth();
            if (tabStops_.empty() || at > tabStops_.back()) tabStops_.push_back(at);
        }
        if (tabStops_.empty()) tabStops_.push_back(rightMargin_ + 1);  // no stops: HT does nothing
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
    // Nothing in a run of characters changes the style; a line feed may end double width.
    const uint8_t s = style(), lineHeight = uint8_t(std::min(lineSpacing_, 255));
    int w = charWidth();
    for (size_t i = 0; i < count; ++i) {
        if (x_ + w > rightMargin_) {  // the line is full: the printer prints it and feeds a line
            carriageReturn();
            lineFeed(lineSpacing_);
            w = charWidth();
        }
        // Blanks are kept with the rest (a line drawn as one run of glyphs is cheaper to draw
        // than words placed one by one), but only other characters make a form worth a page.
        page_.chars.push_back({x_, y_, text[i], s, uint8_t(w), lineHeight});
        if (text[i] != ' ' || underline_) inked_ = true;
        x_ += w;
    }
}

void DotMatrixPrinter::lineFeed(int amount) {
    doubleWidthLine_ = false;
    y_ += amount;
    if (skipLength_ > 0 && skipLength_ < formLength_ && y_ >= formLength_ - skipLength_) {
        eject();
    } else if (y_ >= formLength_) {
        int carried = y_ - formLength_;
        eject();
        y_ = std::min(carried, formLength_ - 1);
    }
}

void DotMatrixPrinter::formFeed() {
    carriageReturn();
    doubleWidthLine_ = false;
    eject();
}

void DotMatrixPrinter::eject() {
    // A form with nothing on it is paper, not a page: only forms with marks are kept.
    if (inked_) {
        page_.formLength = formLength_;
        sink_.page(page_);
        ++pagesEjected_;
    }
    page_.chars.clear();
    inked_ = false;
    y_ = 0;
}

int DotMatrixPrinter::finish() {
    inEscape_ = false;
    if (inked_) eject();
    if (pagesEjected_ == 0) {
        page_.formLength = formLength_;
        sink_.page(page_);
        ++pagesEjected_;
    }
    initialize();
    int pages = pagesEjected_;
    pagesEjected_ = 0;
    jobHasOutput_ = initAfterOutput_ = false;
    return pages;
}

} // namespace qm
