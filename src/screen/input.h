#pragma once
// Waiting for the user. Every screen that stops until a key or a click comes waits here, and
// only here the program tells the machine that it waits (so the host may sleep); every other
// poll of the keyboard or the mouse is a busy program looking in passing.
#include <cstdint>

namespace qm {

struct Program;
struct MouseState;

// Nothing to do until input comes: releases the time slice.
void waitForInput(Program& p);

// The mouse states a screen acts on, read from the last poll (Program::mouse).
using ClickTest = bool (*)(const MouseState&);
bool leftOrRightDown(const MouseState& ms);  // the logical left or right button, as 1
bool anyButtonDown(const MouseState& ms);

struct Input {
    bool click = false;  // the mouse showed a state the screen acts on (in Program::mouse)
    uint16_t key = 0;    // else the key, taken: peeked, then the keyboard buffer emptied
};

// Polls the mouse (when present) and then the keyboard until the mouse shows a state `acts`
// takes or a key waits; between the rounds the program waits. A button held that the screen
// does not act on is waited out like no button at all.
Input nextInput(Program& p, ClickTest acts = leftOrRightDown);

// Waits for a key and leaves it in the keyboard buffer.
uint16_t waitForKey(Program& p);
// Waits for a key and takes it (keys typed ahead are dropped).
uint16_t waitTakeKey(Program& p);

}  // namespace qm
