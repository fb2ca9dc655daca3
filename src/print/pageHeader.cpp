// The page header: five framed lines of 78 characters and an empty sixth, each ended by CR LF.
// The frame and the fixed texts follow the box-character translation; the file name and the
// digits do not.
#include "print/pageHeader.h"

#include "machine/machine.h"
#include "print/outputTranslation.h"
#include "print/printerOutput.h"
#include "program/program.h"

namespace qm {

namespace {

constexpr uint8_t nameChars = 12;  // characters of the name that the header shows
constexpr uint8_t nameField = 59;

// Bytes of the frame and the labels, each translated while user box graphics are on.
void sendFramed(Program& p, const char* text) {
    for (const uint8_t* c = reinterpret_cast<const uint8_t*>(text); *c; ++c)
        sendPrinterByte(p, p.settings.userBoxGraphics == 1 ? translateBoxChar(p, *c) : *c);
}

void sendPlain(Program& p, const char* text) {
    for (const char* c = text; *c; ++c) sendPrinterByte(p, uint8_t(*c));
}

// A frame line: the left corner or tee, four horizontal runs of 15, 25, 10 and 23 with
// `first` between the first two and `inner` between the others, the right corner or tee,
// CR LF. The top line joins only its first two runs (inner is a horizontal line there).
void sendRule(Program& p, uint8_t left, uint8_t first, uint8_t inner, uint8_t right) {
    static constexpr uint8_t runs[] = {15, 25, 10, 23};
    uint8_t line[82];  // 78 characters, CR, LF, NUL
    int n = 0;
    line[n++] = left;
    for (int r = 0; r < 4; ++r) {
        if (r > 0) line[n++] = r == 1 ? first : inner;
        for (int i = 0; i < runs[r]; ++i) line[n++] = 0xC4;
    }
    line[n++] = right;
    line[n++] = textByte::cr;
    line[n++] = textByte::lf;
    line[n] = 0;
    sendFramed(p, reinterpret_cast<const char*>(line));
}

// Date field, 13 characters: month name, blank, day (leading zero as a blank), blank, year,
// blank. A month outside 1 to 12 has no name.
void sendDate(Program& p, uint16_t year, uint8_t month, uint8_t day) {
    static constexpr const char* months[12] = {"Jan.", "Feb.", "Mar.", "Apr.", "May ", "June",
                                               "July", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
    if (month >= 1 && month <= 12) sendFramed(p, months[month - 1]);
    sendPrinterByte(p, ' ');
    sendPrinterNumber(p, day, 2);
    sendPrinterByte(p, ' ');
    sendPrinterNumber(p, year, 4);
    sendPrinterByte(p, ' ');
}

// Time field, 9 characters: blank, hour of the 12-hour clock (leading zero as a blank), ":",
// minutes with their leading zero, blank, AM or PM.
void sendTime(Program& p, uint8_t hour, uint8_t minute) {
    bool pm = hour >= 12;
    uint8_t shown = hour == 0 ? 12 : hour > 12 ? uint8_t(hour - 12) : hour;
    sendPrinterByte(p, ' ');
    sendPrinterNumber(p, shown, 2);
    sendPrinterByte(p, ':');
    sendPrinterNumber(p, minute, 2, true);
    sendPrinterByte(p, ' ');
    sendPrinterByte(p, pm ? 'P' : 'A');
    sendPrinterByte(p, 'M');
}

}  // namespace

void printHeader(Program& p) {
    PrintState& ps = p.print;
    sendRule(p, 0xDA, 0xC2, 0xC4, 0xBF);
    sendFramed(p, "\xb3 Filename:     \xb3 ");

    // The name field: the name's first characters in upper case, control characters left
    // out, blanks to the field's width.
    uint8_t sent = 0;
    for (uint8_t i = 0; i < nameChars && ps.currentFileName[i] != 0; ++i) {
        uint8_t ch = uint8_t(ps.currentFileName[i]);
        if (ch < 0x20) continue;
        if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 0x20);
        sendPrinterByte(p, ch);
        ++sent;
    }
    for (; sent < nameField; ++sent) sendPrinterByte(p, ' ');

    sendFramed(p, "\xb3\r\n");
    sendRule(p, 0xC3, 0xC5, 0xC2, 0xB4);
    sendFramed(p, "\xb3 Current date: \xb3 ");
    sendDate(p, ps.passYear, ps.passMonth, ps.passDay);
    sendTime(p, ps.passHour, ps.passMinute);
    sendFramed(p, "  \xb3 File:D/T \xb3 ");
    uint16_t fileTime = 0, fileDate = 0;
    p.m.dos().getFileTime(ps.inputHandle, fileTime, fileDate);
    sendDate(p, uint16_t(dosWord::year(fileDate)), uint8_t(dosWord::month(fileDate)),
             uint8_t(dosWord::day(fileDate)));
    sendTime(p, uint8_t(dosWord::hour(fileTime)), uint8_t(dosWord::minute(fileTime)));
    sendFramed(p, "\xb3\r\n");
    sendRule(p, 0xC0, 0xC1, 0xC1, 0xD9);
    sendPlain(p, "\r\n");
}

}  // namespace qm
