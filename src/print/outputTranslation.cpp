#include "print/outputTranslation.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "program/program.h"

namespace qm {

namespace {

// The line-drawing classes of code page 437, in the order they are tested; a byte from 7Fh
// up in none of them takes the last replacement (index 11).
constexpr uint8_t boxClasses[11][4] = {
    {0xDA, 0xD5, 0xC9, 0xD6},  // top-left corners
    {0xBF, 0xB8, 0xBB, 0xB7},  // top-right corners
    {0xC0, 0xD4, 0xC8, 0xD3},  // bottom-left corners
    {0xD9, 0xBE, 0xBC, 0xBD},  // bottom-right corners
    {0xC5, 0xD8, 0xCE, 0xD7},  // crossings
    {0xB3, 0xBA, 0xB3, 0xBA},  // vertical lines (two, repeated)
    {0xC4, 0xCD, 0xC4, 0xCD},  // horizontal lines (two, repeated)
    {0xC3, 0xC6, 0xCC, 0xC7},  // tees opening to the right
    {0xB4, 0xB5, 0xB9, 0xB6},  // tees opening to the left
    {0xC2, 0xD1, 0xCB, 0xD2},  // tees opening downwards
    {0xC1, 0xCF, 0xCA, 0xD0},  // tees opening upwards
};
constexpr int otherClass = 11;

}  // namespace

uint8_t translateBoxChar(const Program& p, uint8_t b) {
    if (b < textByte::firstTranslated) return b;
    for (int c = 0; c < otherClass; ++c)
        for (uint8_t member : boxClasses[c])
            if (member == b) return p.settings.userBoxChars[c];
    return p.settings.userBoxChars[otherClass];
}

size_t plainRunEnd(const PlainBytes& plain, const uint8_t* bytes, size_t at, size_t n) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: those below 20h, and with upperOutside those from 7Fh up,
    // are the ones to look up.
    const __m128i controls = _mm_set1_epi8(0x1F), upper = _mm_set1_epi8(0x7F);
    for (; at + 16 <= n; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        unsigned maybe = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, controls), v)));
        if (plain.upperOutside) maybe |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, upper), v)));
        for (; maybe; maybe &= maybe - 1) {
            const size_t i = at + size_t(std::countr_zero(maybe));
            if (!plain.in[bytes[i]]) return i;
        }
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = ~uint64_t(0) / 255, lows = ones * 0x7F, highs = ones * 0x80;
        for (uint64_t w; at + 8 <= n; at += 8) {
            std::memcpy(&w, bytes + at, 8);
            // The bytes that can be outside the set, each marked by its top bit: those below
            // 20h, and with upperOutside those from 7Fh up. No sum carries into the next byte.
            const uint64_t low = w & lows;
            uint64_t maybe = ~(w | (low + ones * 0x60)) & highs;
            if (plain.upperOutside) maybe |= (w | (low + ones)) & highs;
            for (; maybe; maybe &= maybe - 1) {
                const size_t i = at + size_t(std::countr_zero(maybe)) / 8;
                if (!plain.in[bytes[i]]) return i;
            }
        }
    }
    for (; at < n; ++at)
        if (!plain.in[bytes[at]]) return at;
    return n;
}

}  // namespace qm
