#pragma once
// UTF-8 read a byte at a time, across the runs of text it comes in: each valid sequence gives
// its character, each byte that is not part of one is handed back as it is.
#include <cstddef>
#include <cstdint>

namespace qm {

class Utf8Decoder {
public:
    // Calls character(char32_t) for each sequence and stray(uint8_t) for each byte that is
    // not part of one, in the order of the bytes. A sequence may go on in the next call.
    template <class Character, class Stray>
    void feed(const uint8_t* data, size_t size, Character&& character, Stray&& stray) {
        for (size_t i = 0; i < size; ++i) {
            const uint8_t b = data[i];
            if (need_ == 0) {
                if (b < 0x80) {
                    character(char32_t(b));
                } else if (!start(b)) {
                    stray(b);
                }
                continue;
            }
            if (b < low_ || b > high_) {  // the sequence breaks off: its bytes so far are strays
                flush(stray);
                --i;  // this byte starts afresh
                continue;
            }
            held_[count_++] = b;
            value_ = (value_ << 6) | (b & 0x3F);
            low_ = 0x80;
            high_ = 0xBF;
            if (--need_ == 0) {
                count_ = 0;
                character(value_);
            }
        }
    }
    // The bytes of a sequence that did not end, as strays (the text it was in has ended).
    template <class Stray>
    void flush(Stray&& stray) {
        for (int i = 0; i < count_; ++i) stray(held_[i]);
        count_ = need_ = 0;
    }
    bool midSequence() const { return need_ != 0; }

private:
    bool start(uint8_t b) {
        // The lead byte gives the length and the range of the next byte, which rules out
        // overlong forms, surrogates and values past U+10FFFF.
        low_ = 0x80;
        high_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1;
            value_ = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need_ = 2;
            value_ = b & 0x0F;
            if (b == 0xE0) low_ = 0xA0;
            if (b == 0xED) high_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need_ = 3;
            value_ = b & 0x07;
            if (b == 0xF0) low_ = 0x90;
            if (b == 0xF4) high_ = 0x8F;
        } else {
            return false;
        }
        held_[0] = b;
        count_ = 1;
        return true;
    }

    int need_ = 0, count_ = 0;
    uint8_t held_[4] = {};
    uint8_t low_ = 0x80, high_ = 0xBF;
    char32_t value_ = 0;
};

}  // namespace qm
