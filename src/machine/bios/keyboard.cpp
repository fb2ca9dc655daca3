// BIOS keyboard services, INT 16h, over the 16-word ring of the BIOS data area.
#include "machine/machineImpl.h"

namespace qm {

namespace {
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
} // namespace

bool Machine::pushKey(uint16_t word) {
    uint16_t head = 0, tail = 0;
    ringPointers(*this, head, tail);
    uint16_t next = advance(tail);
    if (next == head) return false;  // full: the keyboard interrupt drops the key
    setBdaWord(tail, word);
    setBdaWord(bda::keyboardTail, next);
    return true;
}

bool Machine::keyPeek(uint16_t& word) {
    uint16_t head = 0, tail = 0;
    ringPointers(*this, head, tail);
    if (head == tail) {
        inputPolled();
        ringPointers(*this, head, tail);
        if (head == tail) return false;
    }
    word = bdaWord(head);
    return true;
}

uint16_t Machine::keyRead() {
    uint16_t head = 0, tail = 0;
    for (;;) {
        ringPointers(*this, head, tail);
        if (head != tail) break;
        waitForInput(*this, *impl_);
    }
    uint16_t word = bdaWord(head);
    setBdaWord(bda::keyboardHead, advance(head));
    return word;
}

} // namespace qm
