// The redirect job: the file under the list cursor through the printer's text transformations
// (box-character translation, form-feed removal, the filter, the blank-line thinning of print
// modes 2 and 3) into a file the user names. No page layout is added.
#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "screen/cellIo.h"
#include "filelist/fileList.h"
#include "fileops/fileOps.h"
#include "print/passRules.h"
#include "print/framedBox.h"
#include "print/print.h"
#include "print/redirectCopy.h"
#include "program/program.h"
#include "machine/machine.h"
#include "machine/bios/keyCodes.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint16_t chunkSize = 23000;
// The output of a chunk goes behind the chunk; it is never longer, so it always fits.
constexpr uint16_t outputAt = chunkSize;
static_assert(outputAt + chunkSize <= Program::fileBufferSize);
constexpr uint8_t alarmColour = 0x4E;  // yellow on red
constexpr uint8_t failColour = 0x40;   // black on red
constexpr uint8_t nameCapacity = 70;

void say(Program& p, uint8_t row, uint8_t col, const char* text, uint8_t colour) {
    mouseHide(p);
    writePlain(p, row, col, text, colour);
    mouseShow(p);
}

// A key or a click; a click's button must be up again before anything else polls the mouse.
void acknowledge(Program& p) {
    mouseWaitRelease(p);
    waitKeyOrClick(p);
    mouseWaitRelease(p);
}

// "Cannot copy file to itself!": the typed name is the list name (the way the name is
// compared by itself), or it leads to the very same file in any other way.
bool isOwnInput(Program& p, const char* typed) {
    const char* own = p.print.currentFileName;
    size_t length = std::strlen(typed);
    bool sameName = length == std::strlen(own);
    for (size_t i = 0; sameName && i < length; ++i) sameName = upcase(uint8_t(typed[i])) == uint8_t(own[i]);
    if (sameName) return true;
    FileIdentity a, b;
    Dos& dos = p.m.dos();
    return dos.identity(typed, a).ok() && dos.identity(own, b).ok() && a == b;
}

// The output name, typed from the key that is waiting; false after Esc.
bool readOutputName(Program& p) {
    uint8_t buffer[2 + nameCapacity + 2] = {nameCapacity};
    lineInput(p, buffer);
    if (buffer[1] == lineInputEscaped) return false;
    std::memcpy(p.print.outputName, buffer + 2, buffer[1]);
    p.print.outputName[buffer[1]] = 0;
    return true;
}

void writeErrorBox(Program& p) {
    openFramedBox(p, 5, 10, 75, 12, alarmColour);
    say(p, 11, 7, "WRITE ERROR!   Disk in drive? ", alarmColour);
    beep(p);
    busyPause(p, 25);
    closeFramedBox(p);
}

// The output file is closed; one that holds nothing is deleted.
void diskFullBox(Program& p) {
    PrintState& ps = p.print;
    Dos& dos = p.m.dos();
    const SettingsBlock& st = p.settings;
    openFramedBox(p, 24, 8, 56, 10, st.markColour);
    say(p, 9, 26, " DISK FULL! Save not complete.", st.markColour);
    beep(p);
    uint32_t size = 0;
    DosResult opened = dos.open(ps.outputName, 0);
    if (opened.ok()) {
        if (!dos.seek(opened.ax, 2, 0, size).ok()) size = 1;  // unknown: keep the file
        dos.close(opened.ax);
    }
    bool deleting = opened.ok() && size == 0;
    if (deleting) {
        openFramedBox(p, 5, 10, 75, 12, alarmColour);
        char text[19 + sizeof ps.outputName];
        std::strcpy(text, " DELETING FILE ...");
        std::strcat(text, ps.outputName);
        say(p, 11, 7, text, alarmColour);
        beep(p);
        dos.remove(ps.outputName);
    }
    busyPause(p, 15);
    acknowledge(p);
    if (deleting) closeFramedBox(p);
    closeFramedBox(p);
}

// The bytes `from` to `to` of the input area by the copy's rule into the output area from
// `kept` on: runs of plain bytes at once, every other byte on its own. Returns the new `kept`.
size_t copyByRule(Program& p, const PlainBytes& plain, size_t from, size_t to, size_t kept) {
    PrintState& ps = p.print;
    const uint8_t* in = p.fileBuffer;
    uint8_t* out = p.fileBuffer + outputAt;
    for (size_t i = from; i < to; ++i) {
        if (!ps.dropNextLf) {
            const size_t end = plainRunEnd(plain, in, i, to);
            if (end > i) {
                std::memcpy(out + kept, in + i, end - i);
                kept += end - i;
                plainRunThins(ps, p.settings.printMode, in + i, end - i);
                i = end;
                if (i == to) break;
            }
        }
        uint8_t b = in[i];
        if (copiedByte(p, b)) out[kept++] = b;
    }
    return kept;
}

#if defined(__SSE2__)
// A block of 64 bytes copied to `to`, one bit each for the bytes the rule must take one by one
// (`taken`) and for those that end a run of blank lines. The rule leaves a block's LFs as they
// are (while no CR of it was dropped), its TABs too (they end a run) and in print mode 1 its
// CRs; it takes the other controls and, with box characters translated, the bytes from 7Fh up.
void copyBlock(const uint8_t* block, uint8_t* to, bool translated, bool crStays, uint64_t& taken,
               uint64_t& enders) {
    const __m128i controls = _mm_set1_epi8(0x1F), upper = _mm_set1_epi8(0x7F),
                  space = _mm_set1_epi8(textByte::space), lf = _mm_set1_epi8(textByte::lf),
                  tab = _mm_set1_epi8(textByte::tab), cr = _mm_set1_epi8(textByte::cr);
    const __m128i upperOut = _mm_set1_epi8(translated ? char(0xFF) : 0);
    const __m128i crOut = _mm_set1_epi8(crStays ? char(0xFF) : 0);
    taken = enders = 0;
    for (int i = 0; i < 64; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, controls), v);
        const __m128i high = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, upper), v), upperOut);
        const __m128i isTab = _mm_cmpeq_epi8(v, tab);
        const __m128i stays = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), isTab),
                                           _mm_and_si128(_mm_cmpeq_epi8(v, cr), crOut));
        const __m128i outside = _mm_or_si128(control, high);
        taken |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_andnot_si128(stays, outside)))) << i;
        const __m128i notEnder = _mm_andnot_si128(isTab, _mm_or_si128(outside, _mm_cmpeq_epi8(v, space)));
        enders |= uint64_t(uint16_t(~_mm_movemask_epi8(notEnder))) << i;
    }
}
#endif

// One chunk's bytes into the output area; returns how many stayed. Most blocks of 64 bytes
// leave as they came: a block is copied whole and the bytes the rule must see are then taken
// by it one by one, in place; from the first that the rule drops, the rest of the block goes
// by copyByRule.
uint16_t transformChunk(Program& p, const PlainBytes& plain, uint16_t count) {
    PrintState& ps = p.print;
    size_t kept = 0, i = 0;
#if defined(__SSE2__)
    const uint8_t* in = p.fileBuffer;
    uint8_t* out = p.fileBuffer + outputAt;
    const bool thinning = thinsBlankLines(p.settings.printMode);
    const bool translated = p.settings.userBoxGraphics == 1;
    const bool crStays = p.settings.printMode == 1;
    // kept is never above i: a whole block copied to kept stays inside the output area.
    for (; i + 64 <= count; i += 64) {
        if (ps.dropNextLf) {  // the LF of a dropped CR may come first
            kept = copyByRule(p, plain, i, i + 64, kept);
            continue;
        }
        uint64_t taken = 0, enders = 0;
        copyBlock(in + i, out + kept, translated, crStays, taken, enders);
        unsigned from = 0;
        bool whole = true;
        for (uint64_t rest = taken; rest; rest &= rest - 1) {
            const unsigned at = unsigned(__builtin_ctzll(rest));
            if (thinning && ps.blankRun != 0 &&
                (enders & ((uint64_t(1) << at) - 1) & ~((uint64_t(1) << from) - 1)))
                ps.blankRun = 0;
            const uint8_t original = in[i + at];
            uint8_t b = original;
            if (copiedByte(p, b)) {
                if (b != original) out[kept + at] = b;
                from = at + 1;
                continue;
            }
            kept = copyByRule(p, plain, i + at + 1, i + 64, kept + at);
            whole = false;
            break;
        }
        if (!whole) continue;
        if (thinning && ps.blankRun != 0 && from < 64 && (enders & ~((uint64_t(1) << from) - 1))) ps.blankRun = 0;
        kept += 64;
    }
#endif
    return uint16_t(copyByRule(p, plain, i, count, kept));
}

}  // namespace

// The input file read chunk by chunk into the output file. A full disk closes the output
// file (`outputOpen` cleared) to learn its size; so does an input that cannot be read to its
// end over an old file (`replacing`), which stays as it was.
void redirectCopy(Program& p, uint16_t output, bool& outputOpen, bool replacing) {
    PrintState& ps = p.print;
    Dos& dos = p.m.dos();
    ps.blankRun = 0;
    ps.dropNextLf = 0;
    const PlainBytes plain = copiedInBulk(p);
    DosResult opened = dos.open(ps.currentFileName, 0);
    for (;;) {
        DosResult got = opened.ok() ? dos.read(opened.ax, p.fileBuffer, chunkSize) : opened;
        if (!got.ok()) {
            clearRow(p, 23, 0, 79, failColour);
            clearRow(p, 24, 0, 79, failColour);
            say(p, 24, 0, "File not found!  Press a key", failColour);
            beep(p);
            acknowledge(p);
            if (replacing) {
                dos.discard(output);
                outputOpen = false;
            }
            break;
        }
        if (got.ax == 0) break;
        uint16_t kept = transformChunk(p, plain, got.ax);
        if (kept == 0) continue;
        DosResult wrote = dos.write(output, p.fileBuffer + outputAt, kept);
        if (!wrote.ok()) {
            writeErrorBox(p);
            break;
        }
        if (wrote.ax < kept) {
            dos.close(output);
            outputOpen = false;
            diskFullBox(p);
            break;
        }
    }
    if (opened.ok()) dos.close(opened.ax);
}

namespace {

// Creates (or empties) the output file; false after the write-error text.
bool createOutput(Program& p, uint16_t& handle) {
    DosResult made = p.m.dos().create(p.print.outputName, 0);
    if (made.ok()) {
        handle = made.ax;
        return true;
    }
    say(p, 13, 8, writeErrorText(p.m.dos().extendedError().code, made.ax), alarmColour);
    beep(p);
    busyPause(p, 25);
    return false;
}

// From the output name on: the checks, the question and the copy. The status box is open.
void writeOutput(Program& p) {
    PrintState& ps = p.print;
    const SettingsBlock& st = p.settings;
    uint16_t attributes = 0;
    uint16_t output = 0;
    const bool existing = p.m.dos().getAttributes(ps.outputName, attributes).ok();
    if (existing) {
        if (isOwnInput(p, ps.outputName)) {
            say(p, 13, 10, "Cannot copy file to itself!", alarmColour);
            beep(p);
            busyPause(p, 15);
            acknowledge(p);
            return;
        }
        say(p, 13, 9, " File Exist!  Overwrite? (y/n)", st.todayColour);
        for (;;) {
            uint8_t answer = upcase(charOf(readKey(p)));
            if (answer == key::chr::esc || answer == 'N') return;
            if (answer == 'Y') break;
        }
    }
    if (!createOutput(p, output)) return;
    Dos& dos = p.m.dos();
    // The room for as much as the input holds first (the output is never longer), so that a
    // disk too small fails before a byte is written and an old file stays as it was.
    Dos::FileState input;
    DosResult room = dos.reserve(output, dos.stateOf(ps.currentFileName, input).ok()
                                             ? uint32_t(std::min<uint64_t>(input.size, UINT32_MAX))
                                             : 0);
    if (!room.ok()) {
        dos.discard(output);
        if (room.ax == dosErrDiskFull) diskFullBox(p);
        else writeErrorBox(p);
        return;
    }
    say(p, 13, 9, " Saving file                  ", st.todayColour);
    bool outputOpen = true;
    redirectCopy(p, output, outputOpen, existing);
    // The output is whole only once closed: a close that fails is a failed write.
    if (outputOpen && !dos.close(output).ok()) writeErrorBox(p);
}

}  // namespace

ListChange redirectJob(Program& p) {
    PrintState& ps = p.print;
    const SettingsBlock& st = p.settings;
    readCellName(p, ps.currentFileName);
    uint16_t attributes = 0;
    if (!p.m.dos().getAttributes(ps.currentFileName, attributes).ok()) return ListChange::none;

    uint8_t savedRow = p.screen.cursorRow, savedCol = p.screen.cursorCol;
    openFramedBox(p, 0, 9, 77, 12, st.hiliteColour);
    {
        char title[30 + sizeof ps.currentFileName + 7];
        std::strcpy(title, " Enter Filename to Redirect: ");
        std::strcat(title, ps.currentFileName);
        std::strcat(title, " > to:");
        say(p, 9, 2, title, st.hiliteColour);
    }
    p.screen.textAttr = st.todayColour;
    gotoCell(p, 11, 1);
    setHardwareCursor(p);
    showCursor(p);
    const uint16_t key = waitForKey(p);

    bool named = charOf(key) != key::chr::esc && readOutputName(p);
    hideCursor(p);
    ListChange change = ListChange::none;
    if (!named) {
        flushKeyboard(p);
        change = ListChange::changed;
    } else if (ps.outputName[0]) {
        openFramedBox(p, 7, 12, 40, 14, st.todayColour);
        writeOutput(p);
        closeFramedBox(p);
        change = ListChange::changed;
    }
    closeFramedBox(p);
    gotoCell(p, savedRow, savedCol);
    setHardwareCursor(p);
    return change;
}

}  // namespace qm
