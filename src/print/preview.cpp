// The page-count preview: how many pages the file gives in each of the three print modes,
// counted with the print engine's rules without sending anything.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "screen/cellIo.h"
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
            const __m128i notEnder = _mm_or_si128(_mm_or_si128(isLf, isCr),
                                                  _mm_or_si128(isFf, _mm_cmpeq_epi8(v, space)));
            bits.enders |= uint64_t(uint16_t(~_mm_movemask_epi8(notEnder))) << i;
        }
    }
    return bits;
}

// The set bits of `x`: a few arithmetic steps where the processor has no instruction for it
// (the library's function costs a call for every block).
unsigned bitCount(uint64_t x) {
#if defined(__POPCNT__)
    return unsigned(__builtin_popcountll(x));
#else
    x -= (x >> 1) & 0x5555555555555555;
    x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return unsigned((x * 0x0101010101010101) >> 56);
#endif
}

// Adds `add` and `carry` (0 or 1) to `value`; `carry` becomes the carry out of bit 63.
uint64_t addCarrying(uint64_t value, uint64_t add, uint64_t& carry) {
    const uint64_t sum = value + add;
    const uint64_t total = sum + carry;
    carry = uint64_t(sum < value) | uint64_t(total < sum);
    return total;
}

// The line feeds of a block that the blank-line rule of `mode` keeps (`lf`: all of them; `notLf`:
// the other bytes; `enders`: those that end a run). A carry runs up from an ender through the
// bytes that are not line feeds and marks the line feed it reaches: the first after an ender,
// which ends a line with text and is kept. Mode 2 keeps the next line feed too (one blank
// line). `blankRun` goes from block to block, as the byte-by-byte rule leaves it.
uint64_t keptLineFeeds(uint64_t lf, uint64_t notLf, uint64_t enders, uint8_t mode, uint8_t& blankRun) {
    uint64_t carry = blankRun == 0;  // the open line holds an ender
    const uint64_t text = addCarrying(notLf, enders, carry) & lf;
    const bool openHasText = carry != 0;
    uint64_t kept = text;
    if (mode == 2) {
        uint64_t next = blankRun == 1;  // the line feed before the open line was kept for text
        kept |= addCarrying(notLf, text << 1, next) & lf;
    }
    if (openHasText) {
        blankRun = 0;
    } else if (text != 0) {
        const int last = 63 - __builtin_clzll(text);
        const uint64_t after = last == 63 ? 0 : lf >> (last + 1);
        blankRun = uint8_t(std::min(1u + bitCount(after), 0xFFu));
    } else {
        blankRun = uint8_t(std::min(blankRun + bitCount(lf), 0xFFu));
    }
    return kept;
}

template <bool filter, bool thin>
uint64_t countChunkAs(PrintState& ps, uint8_t mode, const uint8_t* bytes, size_t n) {
    uint64_t lines = 0;
    // The columns of the open line: those it had when the chunk began and the bytes since
    // that count one. Only a line that reaches into a block from an earlier one can wrap: two
    // line feeds of one block are less than 81 bytes apart.
    uint32_t open = ps.lineColumn;
    uint8_t tail[64];
    for (size_t base = 0; base < n; base += 64) {
        const unsigned size = unsigned(std::min<size_t>(64, n - base));
        const uint8_t* block = bytes + base;
        uint64_t valid = ~uint64_t(0);
        if (size < 64) {  // the chunk's last bytes, and blanks behind them that count nothing
            std::memcpy(tail, block, size);
            std::memset(tail + size, ' ', 64 - size);
            block = tail;
            valid = (uint64_t(1) << size) - 1;
        }
        const BlockBits bits = blockBits<filter, thin>(block);
        const uint64_t none = bits.uncounted & valid;
        if (bits.lf == 0) {
            open += size - (none ? bitCount(none) : 0u);
            if (thin && bits.enders != 0) ps.blankRun = 0;
            continue;
        }
        const unsigned first = unsigned(__builtin_ctzll(bits.lf)), last = unsigned(63 - __builtin_clzll(bits.lf));
        const uint64_t before = (uint64_t(1) << first) - 1;
        const uint64_t behind = valid & ~((uint64_t(2) << last) - 1);
        open += first - (none & before ? bitCount(none & before) : 0u);
        lines += open / (printPage::lineWidth + 1u);  // the wraps of the line the first LF ends
        open = (size - 1 - last) - (none & behind ? bitCount(none & behind) : 0u);
        if constexpr (thin) lines += bitCount(keptLineFeeds(bits.lf, ~bits.lf, bits.enders, mode, ps.blankRun));
        else lines += bitCount(bits.lf);
    }
    ps.lineColumn = uint8_t(open % (printPage::lineWidth + 1u));
    return lines + open / (printPage::lineWidth + 1u);
}

// A chunk counted as countedByte and countLineByte count each of its bytes, 64 at a time: a
// line's columns are its bytes less those that count none, whatever they are.
uint64_t countChunk(Program& p, uint8_t mode, const uint8_t* bytes, size_t n) {
    const bool filter = p.settings.filterControls == 1;
    if (thinsBlankLines(mode))
        return filter ? countChunkAs<true, true>(p.print, mode, bytes, n)
                      : countChunkAs<false, true>(p.print, mode, bytes, n);
    return filter ? countChunkAs<true, false>(p.print, mode, bytes, n)
                  : countChunkAs<false, false>(p.print, mode, bytes, n);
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

}  // namespace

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

}  // namespace qm
