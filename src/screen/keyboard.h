#pragma once
// Keyboard, sound, pauses and line input, over the BIOS keyboard ring and the speaker port.
#include <cstdint>

#include "machine/bios/keyCodes.h"

namespace qm {

struct Program;

// Keys are BIOS words: scan code in the high byte, character code in the low byte.
uint16_t readKey(Program& p);  // waits
bool peekKey(Program& p, uint16_t& key);
void flushKeyboard(Program& p);
bool takeKey(Program& p, uint16_t& key);  // peek, and when a key waits, flush
uint16_t waitKeyOrClick(Program& p);      // 0 after a mouse button
uint8_t upcase(uint8_t ch);
void beep(Program& p);
void busyPause(Program& p, unsigned times = 1);
void scrollPause(Program& p);
void numLockOff(Program& p);
void saveKeyboardFlags(Program& p);
void restoreKeyboardFlags(Program& p);
// buffer: [0] capacity, [1] result (the count typed, or lineInputEscaped), [2..] text, 0Dh,
// 00h.
void lineInput(Program& p, uint8_t* buffer);
constexpr uint8_t lineInputEscaped = 0xFF;  // the result after Esc
// The typed text of a line-input buffer read as a decimal number. False when the line is
// empty or holds anything but the digits 0 to 9.
bool lineInputNumber(const uint8_t* buffer, unsigned& value);

}  // namespace qm
