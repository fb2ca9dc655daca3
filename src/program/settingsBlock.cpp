// The built-in settings, used when no data file is found (and behind the end of a short one).
#include "program/settingsBlock.h"

#include <cstring>
#include <initializer_list>

namespace qm {

namespace {

void setSlot(SettingsBlock& st, int slot, std::initializer_list<uint8_t> codes) {
    uint8_t* at = st.printerCodeSlot(slot);
    std::memset(at, 0xFF, size_t(SettingsBlock::slotSize[slot]));
    for (uint8_t code : codes) *at++ = code;
}

}  // namespace

SettingsBlock defaultSettings() {
    SettingsBlock s;
    std::memset(&s, 0, sizeof s);
    s.normalColour = 0x07;
    s.listColour = 0x07;
    s.hiliteColour = 0x31;
    s.markColour = 0x1F;
    s.cursorColour = 0x6E;
    s.todayColour = 0x09;
    s.headerOff = 0;
    s.printMode = 1;
    s.imitateSkip = 0;
    std::memcpy(s.fileMask, "*.*", 3);
    s.reserved77 = 0x07;
    std::memcpy(s.userBoxChars, "+++++|-++++#", 12);
    s.userBoxGraphics = 0;
    s.autoMarkAdvance = 0;
    s.soundOff = 0;
    setSlot(s, 0, {0x1B, 0x40});        // initialize
    setSlot(s, 1, {0x1B, 0x43, 0x42});  // form length 66 lines
    setSlot(s, 2, {0x1B, 0x4E, 0x06});  // skip perforation, 6 lines
    setSlot(s, 3, {0x1B, 0x4F});        // release skip perforation
    setSlot(s, 4, {0x1B, 0x50});        // pica
    setSlot(s, 5, {0x1B, 0x0F});        // compress
    setSlot(s, 6, {0x1B, 0x6E});        // NLQ
    setSlot(s, 7, {0x1B, 0x40});        // end
    s.imitateFormLines[0] = 66;
    s.imitateFormLines[1] = 0;
    s.picaOn = 1;
    s.nlqOn = 0;
    s.compressOn = 0;
    s.filterControls = 1;
    s.mouseReversed = 0;
    s.lineNumbers = 0;
    s.mouseScrollSpeed = 75;
    s.newCopyDate = 0;
    return s;
}

}  // namespace qm
