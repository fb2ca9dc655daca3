// The BIOS keyboard ring, the video calls and the mouse driver, called directly.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "machine/bios/keyCodes.h"
#include "machine/machineFixture.h"
#include "support/machineProbe.h"

namespace qm::test {
namespace {

uint16_t cellAt(Machine& m, int row, int col) {
    const uint8_t* v = m.videoMemory() + (row * 80 + col) * 2;
    return uint16_t(v[0] | v[1] << 8);
}

void fillScreen(Machine& m) {  // each cell names its row and column: 'A'+row, attribute col
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            m.videoMemory()[(r * 80 + c) * 2] = uint8_t('A' + r);
            m.videoMemory()[(r * 80 + c) * 2 + 1] = uint8_t(c);
        }
}

TEST(KeyboardRing, PeekReadFlushAndOverflow) {
    MachineOnDirs d;
    Machine& m = *d.machine;
    uint16_t word = 0;
    EXPECT_FALSE(m.keyPeek(word));
    EXPECT_FALSE(m.keyPeek(word));
    EXPECT_EQ(d.host.idles, 0u) << "a poll finding nothing is no wait";
    // Sixteen words hold fifteen keys: the sixteenth is dropped as the keyboard interrupt does.
    for (uint16_t k = 1; k <= 15; ++k) EXPECT_TRUE(m.pushKey(uint16_t(0x1E00 | k))) << k;
    EXPECT_FALSE(m.pushKey(0x2C7A));
    ASSERT_TRUE(m.keyPeek(word));
    EXPECT_EQ(word, 0x1E01);
    ASSERT_TRUE(m.keyPeek(word));
    EXPECT_EQ(word, 0x1E01) << "peek leaves the key in the ring";
    EXPECT_EQ(m.keyRead(), 0x1E01);
    EXPECT_EQ(m.keyRead(), 0x1E02);
    EXPECT_TRUE(m.pushKey(0x2C7A)) << "room again, and the ring wraps";
    EXPECT_EQ(m.bdaWord(bda::keyboardHead), bda::keyboardRing + 4);
    // Flushing is setting head to tail, as programs do it with interrupts off.
    m.setBdaWord(bda::keyboardHead, m.bdaWord(bda::keyboardTail));
    EXPECT_FALSE(m.keyPeek(word));
    EXPECT_TRUE(m.pushKey(0x011B));
    EXPECT_EQ(m.keyRead(), 0x011B);
}

// The host waits when the program releases its time slice, unless input came since the last
// release returned: the program may have polled before it came, so it is let poll again.
TEST(TimeSlice, TheHostWaitsUnlessInputCameSinceTheLastWait) {
    MachineOnDirs d;
    Machine& m = *d.machine;
    m.releaseTimeSlice();
    EXPECT_EQ(d.host.idles, 1u);
    m.releaseTimeSlice();
    EXPECT_EQ(d.host.idles, 2u);
    const std::pair<const char*, std::function<void()>> arrivals[] = {
        {"a key", [&] { m.pushKey(0x1E61); }},
        {"a key the full ring drops",
         [&] {
             for (int i = 0; i < 16; ++i) m.pushKey(0x1E61);
         }},
        {"a pasted key", [&] { m.pasteKey(0x1E61); }},
        {"a keypad key", [&] { m.pushKeypadKey(0x48); }},
        {"a mouse move", [&] { m.mouse().hostMove(100, 100); }},
        {"a button", [&] { m.mouse().hostButtons(1); }},
    };
    for (const auto& [what, arrive] : arrivals) {
        SCOPED_TRACE(what);
        const uint64_t before = d.host.idles;
        arrive();
        m.releaseTimeSlice();
        EXPECT_EQ(d.host.idles, before) << "back at once to poll";
        m.releaseTimeSlice();
        EXPECT_EQ(d.host.idles, before + 1) << "nothing new since: the host waits";
    }
}

TEST(KeyboardRing, PointersBentOutOfTheRingAreReset) {
    MachineOnDirs d;
    Machine& m = *d.machine;
    m.setBdaWord(bda::keyboardHead, 0x0100);
    m.setBdaWord(bda::keyboardTail, 0x0021);
    EXPECT_TRUE(m.pushKey(0x1C0D));
    EXPECT_EQ(m.keyRead(), 0x1C0D);
    EXPECT_EQ(m.bdaWord(bda::keyboardHead), bda::keyboardRing + 2);
}

// A paste waits outside the ring and goes into it as keys are read; a key typed meanwhile comes
// after it; the program emptying the ring drops the paste's rest.
TEST(KeyboardRing, APasteIsFedAsRoomFreesUpAndDroppedByAFlush) {
    MachineOnDirs d;
    Machine& m = *d.machine;
    for (int i = 0; i < 40; ++i) m.pasteKey(uint16_t(0x1E00 | i));
    EXPECT_EQ(MachineProbe::pastePending(m), 25u) << "fifteen keys fill the ring";
    EXPECT_TRUE(m.pushKey(0x011B)) << "a typed key joins the paste's end";
    for (int i = 0; i < 40; ++i) ASSERT_EQ(m.keyRead(), uint16_t(0x1E00 | i)) << i;
    EXPECT_EQ(m.keyRead(), 0x011B);
    EXPECT_EQ(MachineProbe::pastePending(m), 0u);

    for (int i = 0; i < 40; ++i) m.pasteKey(uint16_t(0x3000 | i));
    EXPECT_EQ(m.keyRead(), 0x3000);
    m.setBdaWord(bda::keyboardTail, m.bdaWord(bda::keyboardHead));  // flushKeyboard
    EXPECT_EQ(MachineProbe::pastePending(m), 0u);
    uint16_t word = 0;
    EXPECT_FALSE(m.keyPeek(word)) << "nothing of the paste is left";
    // Typed keys beyond the ring's fifteen are dropped again, as on a PC.
    for (uint16_t k = 1; k <= 15; ++k) EXPECT_TRUE(m.pushKey(uint16_t(0x1E00 | k))) << k;
    EXPECT_FALSE(m.pushKey(0x2C7A));
}

// The keyboard handler makes a keypad key a digit with Num Lock on, the cursor key with it
// off; Shift turns it the other way. Keypad 5 has no cursor key.
TEST(KeyboardRing, KeypadKeysFollowTheNumLockFlag) {
    struct Case {
        uint8_t flags;
        char keypad;
        std::optional<uint16_t> want;
    };
    const Case cases[] = {
        {0x20, '6', 0x4D36}, {0x00, '6', key::right}, {0x21, '6', key::right},   {0x02, '6', 0x4D36},
        {0x20, '7', 0x4737}, {0x00, '7', key::home},  {0x00, '0', key::ins},     {0x00, '.', key::del},
        {0x20, '.', 0x532E}, {0x00, '3', key::pgDn},  {0x00, '5', std::nullopt}, {0x20, '5', 0x4C35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keypad ") + c.keypad + " with flags " + std::to_string(c.flags));
        MachineOnDirs d;
        Machine& m = *d.machine;
        m.biosDataArea()[bda::keyboardFlags] = c.flags;
        EXPECT_TRUE(m.pushKeypadKey(key::keypadScan(c.keypad)));
        uint16_t word = 0;
        ASSERT_EQ(m.keyPeek(word), c.want.has_value());
        if (c.want) {
            EXPECT_EQ(m.keyRead(), *c.want);
        }
    }
}

TEST(BiosVideo, ScrollUpAndDownWithinAWindow) {
    MachineOnDirs d;
    Machine& m = *d.machine;
    fillScreen(m);
    m.videoScrollUp(1, 0x4E, 2, 10, 5, 20);
    EXPECT_EQ(cellAt(m, 2, 10), uint16_t('D' | 10 << 8)) << "row 3 moved up";
    EXPECT_EQ(cellAt(m, 4, 20), uint16_t('F' | 20 << 8));
    EXPECT_EQ(cellAt(m, 5, 15), uint16_t(' ' | 0x4E << 8)) << "the freed row in the fill attribute";
    EXPECT_EQ(cellAt(m, 2, 9), uint16_t('C' | 9 << 8)) << "outside the window nothing moves";
    EXPECT_EQ(cellAt(m, 6, 15), uint16_t('G' | 15 << 8));
    fillScreen(m);
    m.videoScrollDown(2, 0x17, 0, 0, 3, 79);
    EXPECT_EQ(cellAt(m, 3, 0), uint16_t('B' | 0 << 8));
    EXPECT_EQ(cellAt(m, 1, 79), uint16_t(' ' | 0x17 << 8));
    EXPECT_EQ(cellAt(m, 4, 0), uint16_t('E' | 0 << 8));
    // Zero lines, or more than the window holds, clear it; corners past the screen are cut.
    fillScreen(m);
    m.videoScrollUp(0, 0x70, 20, 70, 200, 200);
    EXPECT_EQ(cellAt(m, 24, 79), uint16_t(' ' | 0x70 << 8));
    EXPECT_EQ(cellAt(m, 20, 70), uint16_t(' ' | 0x70 << 8));
    EXPECT_EQ(cellAt(m, 19, 70), uint16_t('T' | 70 << 8));
    m.videoScrollDown(30, 0x01, 0, 0, 1, 1);
    EXPECT_EQ(cellAt(m, 1, 1), uint16_t(' ' | 0x01 << 8));
    EXPECT_EQ(cellAt(m, 2, 1), uint16_t('C' | 1 << 8));
}

TEST(BiosVideo, ReadAndWriteAtTheCursor) {
    MachineOnDirs d;
    Machine& m = *d.machine;
    fillScreen(m);
    m.videoSetCursorPosition(3, 78);
    EXPECT_EQ(m.videoReadCell(), uint16_t('D' | 78 << 8));
    m.videoWriteCell('x', 0x1F, 4);  // runs on into the next row; the cursor stays
    EXPECT_EQ(cellAt(m, 3, 79), uint16_t('x' | 0x1F << 8));
    EXPECT_EQ(cellAt(m, 4, 1), uint16_t('x' | 0x1F << 8));
    EXPECT_EQ(cellAt(m, 4, 2), uint16_t('E' | 2 << 8));
    uint8_t row = 0, col = 0;
    m.videoGetCursorPosition(row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 78);
    m.videoSetCursorPosition(10, 5);
    m.videoWriteChar('y', 2);  // character only: the attributes stay
    EXPECT_EQ(cellAt(m, 10, 5), uint16_t('y' | 5 << 8));
    EXPECT_EQ(cellAt(m, 10, 6), uint16_t('y' | 6 << 8));
    EXPECT_EQ(cellAt(m, 10, 7), uint16_t('K' | 7 << 8));
    // The cursor shape: bit 5 of the start line hides it.
    m.videoSetCursorShape(0x20, 0x07);
    EXPECT_FALSE(m.cursorVisible());
    m.videoSetCursorShape(6, 7);
    EXPECT_TRUE(m.cursorVisible());
}

TEST(MouseDriver, ResetShowHideAndLimits) {
    MachineOnDirs d;
    Mouse& mouse = d.machine->mouse();
    uint16_t buttons = 0, x = 0, y = 0;
    EXPECT_EQ(mouse.reset(buttons), 0xFFFF);
    EXPECT_EQ(buttons, 2);
    EXPECT_FALSE(mouse.pointerShown()) << "hidden after a reset";
    mouse.show();
    EXPECT_TRUE(mouse.pointerShown());
    mouse.hide();
    mouse.hide();
    mouse.show();
    EXPECT_FALSE(mouse.pointerShown()) << "two hides need two shows";
    mouse.show();
    mouse.show();
    EXPECT_TRUE(mouse.pointerShown()) << "extra shows do not pile up";
    mouse.state(buttons, x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 100);
    mouse.setHorizontalLimits(400, 80);  // given the wrong way round
    mouse.setVerticalLimits(16, 64);
    mouse.state(buttons, x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 64) << "the pointer is pulled into the new area";
    mouse.setPosition(600, 0);
    mouse.state(buttons, x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 16);
    mouse.hostMove(0, 199);
    mouse.state(buttons, x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 64);
}

TEST(MouseDriver, PressCountersPerButton) {
    MachineOnDirs d;
    Mouse& mouse = d.machine->mouse();
    uint16_t buttons = 0, count = 0, x = 0, y = 0;
    mouse.reset(buttons);
    mouse.hostMove(80, 40);
    mouse.hostButtons(1);
    mouse.hostButtons(0);
    mouse.hostMove(160, 48);
    mouse.hostButtons(1);
    mouse.hostButtons(3);  // right pressed while left is held
    mouse.pressData(0, buttons, count, x, y);
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(x, 160) << "where the last press happened";
    EXPECT_EQ(y, 48);
    mouse.pressData(0, buttons, count, x, y);
    EXPECT_EQ(count, 0) << "read once, then zeroed";
    mouse.pressData(1, buttons, count, x, y);
    EXPECT_EQ(count, 1);
    mouse.pressData(2, buttons, count, x, y);
    EXPECT_EQ(count, 0);
    // A reset clears the counters.
    mouse.hostButtons(0);
    mouse.hostButtons(1);
    mouse.reset(buttons);
    mouse.pressData(0, buttons, count, x, y);
    EXPECT_EQ(count, 0);
}

TEST(MouseDriver, TheTextPointerMasksTheShownCellOnly) {
    MachineOnDirs d;
    Machine& m = *d.machine;
    Mouse& mouse = m.mouse();
    uint16_t buttons = 0;
    mouse.reset(buttons);
    m.videoMemory()[(3 * 80 + 5) * 2] = 'Q';
    m.videoMemory()[(3 * 80 + 5) * 2 + 1] = 0x1E;
    mouse.setTextPointer(0, 0x00FF, 0x7000);  // keep the character, attribute 70h
    mouse.hostMove(5 * 8 + 7, 3 * 8 + 7);     // anywhere in the cell
    EXPECT_EQ(m.shownCell(3, 5), 0x1E00 | 'Q') << "hidden: as written";
    mouse.show();
    EXPECT_EQ(m.shownCell(3, 5), 0x7000 | 'Q');
    EXPECT_EQ(cellAt(m, 3, 5), 0x1E00 | 'Q') << "video memory keeps the program's cell";
    EXPECT_EQ(m.shownCell(3, 6), cellAt(m, 3, 6));
    // The default pointer inverts the attribute.
    mouse.reset(buttons);
    mouse.show();
    mouse.hostMove(5 * 8, 3 * 8);
    EXPECT_EQ(m.shownCell(3, 5), uint16_t(((0x1E00 | 'Q') & 0x77FF) ^ 0x7700));
}

TEST(MouseDriver, NoDriverInstalled) {
    MachineOnDirs d;
    MachineConfig c;
    c.host = &d.host;
    c.mouse = false;
    Machine m(std::move(c));
    uint16_t buttons = 9;
    EXPECT_EQ(m.mouse().reset(buttons), 0);
    EXPECT_EQ(buttons, 0);
    m.mouse().show();
    EXPECT_FALSE(m.mouse().pointerShown());
}

}  // namespace
}  // namespace qm::test
