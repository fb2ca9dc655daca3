#pragma once
// The byte rules of the three passes over a text file, side by side: the print pass (the
// engine), the page count (the preview) and the copy into a file (redirect). Each rule takes
// one byte of the file, keeps the pass's run of blank lines in PrintState, and says whether the
// byte goes on: to be counted and sent, to be counted, to be written. Beside each rule, how
// its pass takes many bytes at once by the same rule.
//
// Why the orders differ: the printer filters before it thins blank lines, so a control
// character it drops never touches the run; the count and the copy thin first and filter
// after, so there a control character ends a run also while the filter drops it. The print
// and the count drop only a blank line's LF (its spaces and CR are still sent, and the head
// returns to the start of the same line); the copy writes a file of lines, so it counts the run
// by CRs and drops a blank line's CR with the LF behind it, and an LF-only file loses no blank
// lines. The count translates nothing: with printable replacements a translated byte is one
// column all the same.
#include <cstddef>
#include <cstdint>

#include "print/outputTranslation.h"
#include "program/program.h"

namespace qm {

inline bool thinsBlankLines(uint8_t printMode) { return printMode == 2 || printMode == 3; }

// An LF in print mode 2 or 3, in the print and the count: the line starts again at column 0,
// and the LF is one more line end in the run. True when it is dropped.
inline bool blankLfDropped(PrintState& ps, uint8_t printMode) {
    ps.lineColumn = 0;
    ps.blankRun = lengthenBlankRun(ps.blankRun);
    return blankLineDropped(printMode, ps.blankRun);
}

// The print pass: translation, the form-feed drop, the filter, then the blank-line rule. True
// when `b` (translated) reaches the sending step.
inline bool printedByte(Program& p, uint8_t& b) {
    PrintState& ps = p.print;
    const SettingsBlock& st = p.settings;
    if (st.userBoxGraphics == 1) b = translateBoxChar(p, b);
    if (b == textByte::formFeed || filterDrops(p, b)) return false;
    if (thinsBlankLines(st.printMode)) {
        if (b == textByte::lf && blankLfDropped(ps, st.printMode)) return false;
        if (endsBlankRun(b)) ps.blankRun = 0;
    }
    return true;
}
// Bytes the print takes in bulk: all but LF, CR (withheld at column 0), the form feed, the
// control characters the filter drops and, with user box graphics, those it translates.
PlainBytes printedInBulk(const Program& p);

// The page count of `mode`: the form-feed drop, the blank-line rule, then the filter. True
// when `b` is counted.
inline bool countedByte(Program& p, uint8_t mode, uint8_t b) {
    PrintState& ps = p.print;
    if (b == textByte::formFeed) return false;
    if (thinsBlankLines(mode)) {
        if (b == textByte::lf && blankLfDropped(ps, mode)) return false;
        if (endsBlankRun(b)) ps.blankRun = 0;
    }
    return !filterDrops(p, b);
}
// The count takes a chunk at a time by this rule, 64 bytes at once (countChunk in preview.cpp):
// a line's columns are its bytes less the form feeds and the controls the filter drops.

// The copy into a file: the LF of a CR LF pair whose CR was dropped (also as the first byte of
// a chunk), translation, the form-feed drop, the blank-line rule by CRs, then the filter. True
// when `b` (translated) is written.
inline bool copiedByte(Program& p, uint8_t& b) {
    PrintState& ps = p.print;
    const SettingsBlock& st = p.settings;
    if (ps.dropNextLf) {
        ps.dropNextLf = 0;
        if (b == textByte::lf) return false;
    }
    if (st.userBoxGraphics == 1) b = translateBoxChar(p, b);
    if (b == textByte::formFeed) return false;
    if (thinsBlankLines(st.printMode)) {
        if (b == textByte::cr) {
            ps.blankRun = lengthenBlankRun(ps.blankRun);
            if (blankLineDropped(st.printMode, ps.blankRun)) {
                ps.dropNextLf = 1;
                return false;
            }
        } else if (endsBlankRun(b)) {
            ps.blankRun = 0;
        }
    }
    return !filterDrops(p, b);
}
// Bytes the copy takes in bulk: from 20h up, below 7Fh while box characters are translated.
PlainBytes copiedInBulk(const Program& p);

// A run of bytes its pass takes in bulk, as the rule above would take each of them: in print
// modes 2 and 3 any byte of it but CR and space ends the run of blank lines.
inline void plainRunThins(PrintState& ps, uint8_t printMode, const uint8_t* b, size_t n) {
    if (!thinsBlankLines(printMode) || ps.blankRun == 0) return;
    for (size_t i = 0; i < n; ++i)
        if (endsBlankRun(b[i])) {
            ps.blankRun = 0;
            return;
        }
}

}  // namespace qm
