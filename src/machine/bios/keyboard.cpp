// BIOS keyboard services, INT 16h, over the 16-word ring of the BIOS data area, with the
// keyboard handler's side: keys arriving, keypad keys made digits or cursor keys by Num Lock,
// and a paste fed into the ring as room frees up.
#include "machine/bios/keyCodes.h"
#include "machine/machineImpl.h"

namespace qm {

namespace {
constexpr size_t pasteLimit = 1 << 16;  // keys of a paste kept waiting; the rest is dropped

// Head and tail as the ring uses them; a pointer the program bent out of the ring counts as
// an empty ring at its start rather than a path into other memory.
bool ringPointers(Machine& m, uint16_t& head, uint16_t& tail) {
    head = m.bdaWord(bda::keyboardHead);
    tail = m.bdaWord(bda::keyboardTail);
    auto valid = [](uint16_t p) {
        return p >= bda::keyboardRing && p < bda::keyboardRingEnd && (p - bda::keyboardRing) % 2 == 0;
    };
    if (valid(head) && valid(tail)) return true;
    head = tail = bda::keyboardRing;
    m.setBdaWord(bda::keyboardHead, head);
    m.setBdaWord(bda::keyboardTail, tail);
    return false;
}

uint16_t advance(uint16_t p) {
    p = uint16_t(p + 2);
    return p >= bda::keyboardRingEnd ? uint16_t(bda::keyboardRing) : p;
}

// The keyboard handler's own writes of the ring, which are no emptying by the program.
void putWord(Machine::Impl& s, int offset, uint16_t value) {
    s.bda[size_t(offset)] = uint8_t(value);
    s.bda[size_t(offset) + 1] = uint8_t(value >> 8);
}

bool putKey(Machine& m, Machine::Impl& s, uint16_t word) {
    uint16_t head = 0, tail = 0;
    ringPointers(m, head, tail);
    uint16_t next = advance(tail);
    if (next == head) return false;  // full: the keyboard interrupt drops the key
    putWord(s, tail, word);
    putWord(s, bda::keyboardTail, next);
    return true;
}

// Moves waiting pasted keys into the ring while it has room.
void feedPaste(Machine& m, Machine::Impl& s) {
    while (!s.paste.empty() && putKey(m, s, s.paste.front())) s.paste.pop_front();
}

// What the keyboard handler makes of a keypad key: the digit or, with Num Lock off (or Shift
// with it on), the cursor key; 0 for none (keypad 5 as a cursor key, a scan code off the pad).
uint16_t keypadWord(Machine& m, uint8_t scan) {
    const char digit = key::keypadChar(scan);
    if (digit == 0) return 0;
    const uint8_t flags = m.biosDataArea()[bda::keyboardFlags];
    const bool digits = ((flags & bda::numLockFlag) != 0) != ((flags & bda::shiftFlags) != 0);
    if (digits) return key::word(scan, uint8_t(digit));
    if (scan == key::keypadFive) return 0;
    return key::word(scan, 0);
}

// Nothing waiting in the ring nor in a paste, with the pointers where the ring keeps them: the
// common answer of a busy pass's look, read without moving anything.
bool nothingWaiting(const Machine::Impl& s) {
    const uint16_t head = uint16_t(s.bda[bda::keyboardHead] | s.bda[bda::keyboardHead + 1] << 8);
    const uint16_t tail = uint16_t(s.bda[bda::keyboardTail] | s.bda[bda::keyboardTail + 1] << 8);
    return head == tail && s.paste.empty() && head >= bda::keyboardRing && head < bda::keyboardRingEnd &&
           (head - bda::keyboardRing) % 2 == 0;
}
}  // namespace

bool Machine::pushKey(uint16_t word) {
    noteInputArrived(*impl_);  // kept or dropped, the program polls before it waits again
    if (!impl_->paste.empty()) {
        if (impl_->paste.size() >= pasteLimit) return false;
        impl_->paste.push_back(word);
        return true;
    }
    return putKey(*this, *impl_, word);
}

bool Machine::pushKeypadKey(uint8_t scan) {
    if (key::keypadChar(scan) == 0) return false;
    const uint16_t word = keypadWord(*this, scan);
    return word == 0 || pushKey(word);  // keypad 5 as a cursor key gives nothing, as on the PC
}

void Machine::pasteKey(uint16_t word) {
    noteInputArrived(*impl_);
    if (impl_->paste.size() < pasteLimit) impl_->paste.push_back(word);
    feedPaste(*this, *impl_);
}

void Machine::pasteKeypadKey(uint8_t scan) {
    if (const uint16_t word = keypadWord(*this, scan)) pasteKey(word);
}

void Machine::dropPaste() { impl_->paste.clear(); }

bool Machine::keyPeek(uint16_t& word) {
    // A print pass looks after every byte: when nothing is waiting, the steps that would change
    // nothing are left out.
    uint16_t head = 0, tail = 0;
    const bool quiet = nothingWaiting(*impl_);
    if (!quiet) {
        feedPaste(*this, *impl_);
        ringPointers(*this, head, tail);
    }
    if (quiet || head == tail) {
        if (!hostPolled(*this, *impl_) || nothingWaiting(*impl_)) return false;
        feedPaste(*this, *impl_);
        ringPointers(*this, head, tail);
        if (head == tail) return false;
    }
    word = bdaWord(head);
    return true;
}

uint16_t Machine::keyRead() {
    uint16_t head = 0, tail = 0;
    for (;;) {
        feedPaste(*this, *impl_);
        ringPointers(*this, head, tail);
        if (head != tail) break;
        waitForInput(*this, *impl_);
    }
    uint16_t word = bdaWord(head);
    putWord(*impl_, bda::keyboardHead, advance(head));
    feedPaste(*this, *impl_);
    return word;
}

}  // namespace qm
