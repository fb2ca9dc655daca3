// The page-count preview: how many pages the file gives in each of the three print modes,
// counted with the print engine's rules without sending anything.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "filelist/cellIo.h"
#include "filelist/fileList.h"
#include "print/passRules.h"
#include "print/print.h"
#include "print/printEngine.h"
#include "program/program.h"
#include "machine/machine.h"
#include "machine/bios/keyCodes.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t firstCountRow = 18;  // mode 1; modes 2 and 3 below it
constexpr uint8_t countCol = 45;       // five digits, the last at column 49

const char previewText[] =
    " In print mode   \xba                 will print     \r"
    "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd"
    "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd"
    "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\r"
    "                       1     \xba                  1 page(s). \r"
    "                       2     \xba                  1 page(s). \r"
    "                       3     \xba                  1 page(s). ";

// `lines` more counted lines: the pages they fill, and the count shown.
void addLines(Program& p, uint8_t row, uint64_t lines) {
    PrintState& ps = p.print;
    const uint64_t onPage = ps.pageLine + lines;
    ps.pageLine = uint16_t(onPage % printPage::linesPerPage);
    if (onPage < printPage::linesPerPage) return;
    ps.pageNumber += uint32_t(onPage / printPage::linesPerPage);
    showNumber(p, row, countCol, ps.pageNumber, 5, false);
}

#if defined(__SSE2__)
// The line that has `counted` more columns from lineColumn on ends here with an LF: its wraps
// and, unless the blank-line rule drops it (`blank`: it held nothing that ends a run), itself.
uint64_t lineEnded(PrintState& ps, uint8_t mode, uint32_t counted, bool blank) {
    const uint32_t columns = ps.lineColumn + counted;
    uint64_t lines = columns / (printPage::lineWidth + 1u);
    ps.lineColumn = 0;
    if (thinsBlankLines(mode)) {
        if (!blank) ps.blankRun = 0;
        ps.blankRun = lengthenBlankRun(ps.blankRun);
        if (blankLineDropped(mode, ps.blankRun)) return lines;
    }
    return lines + 1;
}

// The line goes on in the next chunk with `counted` more columns: its wraps so far.
uint64_t lineGoesOn(PrintState& ps, uint8_t mode, uint32_t counted, bool blank) {
    const uint32_t columns = ps.lineColumn + counted;
    ps.lineColumn = uint8_t(columns % (printPage::lineWidth + 1u));
    if (thinsBlankLines(mode) && !blank) ps.blankRun = 0;
    return columns / (printPage::lineWidth + 1u);
}

// The bytes of a block of 64 that the count looks at, one bit each: line feeds, bytes that
// count no column (form feeds, and with the filter the controls it drops), and those that end
// a run of blank lines (all but CR, LF, space and form feed; a control the filter drops ends
// one too).
struct BlockBits {
    uint64_t lf = 0, uncounted = 0, enders = 0;
};

template <bool filter, bool thin>
BlockBits blockBits(const uint8_t* block) {
    const __m128i lf = _mm_set1_epi8(textByte::lf), ff = _mm_set1_epi8(textByte::formFeed),
                  cr = _mm_set1_epi8(textByte::cr), tab = _mm_set1_epi8(textByte::tab),
                  space = _mm_set1_epi8(textByte::space), controls = _mm_set1_epi8(0x1F);
    BlockBits bits;
    for (int i = 0; i < 64; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
        const __m128i isLf = _mm_cmpeq_epi8(v, lf), isCr = _mm_cmpeq_epi8(v, cr);
        const __m128i isFf = _mm_cmpeq_epi8(v, ff);
        // With the filter every control but TAB, LF and CR counts none (the form feed among
        // them); without it only the form feed.
        __m128i none = isFf;
        if constexpr (filter) {
            const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, controls), v);
            none = _mm_andnot_si128(_mm_or_si128(_mm_or_si128(isLf, isCr), _mm_cmpeq_epi8(v, tab)), control);
        }
        bits.lf |= uint64_t(uint16_t(_mm_movemask_epi8(isLf))) << i;
        bits.uncounted |= uint64_t(uint16_t(_mm_movemask_epi8(none))) << i;
        if constexpr (thin) {
            const __m128i notEnder =
                _mm_or_si128(_mm_or_si128(isLf, isCr), _mm_or_si128(isFf, _mm_cmpeq_epi8(v, space)));
            bits.enders |= uint64_t(uint16_t(~_mm_movemask_epi8(notEnder))) << i;
        }
    }
    return bits;
}

template <bool filter, bool thin>
uint64_t countChunkAs(PrintState& ps, uint8_t mode, const uint8_t* bytes, size_t n) {
    uint64_t lines = 0;
    // The current line's bytes in this chunk so far, those that count no column, and whether
    // one of them ends a run of blank lines.
    uint32_t length = 0, uncounted = 0;
    bool blank = true;
    uint8_t tail[64];
    for (size_t base = 0; base < n; base += 64) {
        const unsigned size = unsigned(std::min<size_t>(64, n - base));
        const uint8_t* block = bytes + base;
        if (size < 64) {  // the chunk's last bytes, and blanks behind them that count nothing
            std::memcpy(tail, block, size);
            std::memset(tail + size, ' ', 64 - size);
            block = tail;
        }
        const BlockBits bits = blockBits<filter, thin>(block);
        unsigned from = 0;  // where the current line's part of this block begins
        for (uint64_t ends = bits.lf; ends; ends &= ends - 1) {
            const unsigned at = unsigned(__builtin_ctzll(ends));
            const uint64_t part = ((uint64_t(1) << at) - 1) & ~((uint64_t(1) << from) - 1);
            length += at - from;
            if (const uint64_t none = bits.uncounted & part) uncounted += unsigned(__builtin_popcountll(none));
            if (thin && (bits.enders & part)) blank = false;
            lines += lineEnded(ps, mode, length - uncounted, blank);
            length = uncounted = 0;
            blank = true;
            from = at + 1;
        }
        if (from < size) {
            const uint64_t part = (size == 64 ? ~uint64_t(0) : (uint64_t(1) << size) - 1) & ~((uint64_t(1) << from) - 1);
            length += size - from;
            if (const uint64_t none = bits.uncounted & part) uncounted += unsigned(__builtin_popcountll(none));
            if (thin && (bits.enders & part)) blank = false;
        }
    }
    return lines + lineGoesOn(ps, mode, length - uncounted, blank);
}

// A chunk counted as countedByte and countLineByte count each of its bytes, 64 at a time: a
// line's columns are its bytes less those that count none, whatever they are.
uint64_t countChunk(Program& p, uint8_t mode, const uint8_t* bytes, size_t n) {
    const bool filter = p.settings.filterControls == 1;
    if (thinsBlankLines(mode))
        return filter ? countChunkAs<true, true>(p.print, mode, bytes, n) : countChunkAs<false, true>(p.print, mode, bytes, n);
    return filter ? countChunkAs<true, false>(p.print, mode, bytes, n) : countChunkAs<false, false>(p.print, mode, bytes, n);
}
#else
uint64_t countChunk(Program& p, uint8_t mode, const uint8_t* bytes, size_t n) {
    uint64_t lines = 0;
    for (size_t i = 0; i < n; ++i)
        if (countedByte(p, mode, bytes[i]) && countLineByte(p, bytes[i])) ++lines;
    return lines;
}
#endif

// A key or, with a mouse, a press counted since the preview began: from the print menu of
// the left or the right button, from the list of the right one.
void waitToClose(Program& p, PreviewFrom from) {
    for (;;) {
        uint16_t key = 0;
        if (takeKey(p, key)) return;
        mousePresses(p);
        if (from == PreviewFrom::printMenu ? p.mouse.anyDown != 0 : p.mouse.rightDown == 1) {
            // The button comes up here, not in the menu or the list it returns to.
            mouseWaitRelease(p);
            return;
        }
        waitForInput(p);
    }
}

} // namespace

uint32_t countPages(Program& p, uint8_t mode) {
    PrintState& ps = p.print;
    Dos& dos = p.m.dos();
    DosResult opened = dos.open(ps.currentFileName, 0);
    if (!opened.ok()) return 1;
    ps.pageNumber = 1;
    ps.pageLine = p.settings.headerOff == 0 ? printPage::headerLinesAtStart : 0;
    ps.lineColumn = 0;
    ps.blankRun = 0;
    uint8_t row = uint8_t(firstCountRow + mode - 1);
    for (;;) {
        DosResult got = dos.read(opened.ax, p.fileBuffer, printPage::chunkSize);
        if (!got.ok() || got.ax == 0) break;
        uint16_t key = 0;
        if (takeKey(p, key) && charOf(key) == key::chr::esc) {
            ps.previewAbort = 1;
            break;
        }
        addLines(p, row, countChunk(p, mode, p.fileBuffer, got.ax));
        if (got.ax < printPage::chunkSize) break;
    }
    dos.close(opened.ax);
    return ps.pageNumber;
}

void previewPageCounts(Program& p, PreviewFrom from) {
    PrintState& ps = p.print;
    SettingsBlock& st = p.settings;
    ScreenState& s = p.screen;
    uint8_t colour = from == PreviewFrom::printMenu ? st.hiliteColour : st.todayColour;
    SavedCursor keep(p);

    mouseHide(p);
    setWindow(p, 0, 15, 79, 21);
    s.textAttr = colour;
    openWindow(p);
    drawFrame(p);
    writePlain(p, 16, 1, ps.currentFileName, colour);
    s.winLeft = 1;
    gotoCell(p, 16, 13);
    writeCoded(p, previewText);
    mouseShow(p);
    mousePresses(p);  // a press before the preview (the one that opened it) does not close it

    ps.previewAbort = 0;
    uint8_t savedMode = st.printMode;
    for (uint8_t mode = 1; mode <= 3; ++mode) {
        st.printMode = mode;
        s.textAttr = colour;
        countPages(p, mode);
        // From the list, Esc ends the whole preview; from the print menu only that count.
        if (from == PreviewFrom::fileList && ps.previewAbort) break;
    }
    st.printMode = savedMode;
    if (!(from == PreviewFrom::fileList && ps.previewAbort)) waitToClose(p, from);

    closeWindow(p);
}

void previewFromList(Program& p) {
    readCellName(p, p.print.currentFileName);
    previewPageCounts(p, PreviewFrom::fileList);
}

} // namespace qm
