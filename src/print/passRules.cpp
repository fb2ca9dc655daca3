/*
 * Turns the current settings into lookup tables for plainRunEnd; each is filled when built, so a
 * later settings change needs a new one.
 */
#include "print/passRules.h"

namespace qm {

PlainBytes printedInBulk(const Program& p) {
    return PlainBytes(
        [&](uint8_t b) {
            return b != textByte::lf && b != textByte::cr && b != textByte::formFeed && !filterDrops(p, b) &&
                   (p.settings.userBoxGraphics != 1 || b < textByte::firstTranslated);
        },
        p.settings.userBoxGraphics == 1);
}

PlainBytes copiedInBulk(const Program& p) {
    const bool translated = p.settings.userBoxGraphics == 1;
    // TAB stays outside the set, though copiedByte still writes it.
    return PlainBytes(
        [&](uint8_t b) { return b >= textByte::space && (!translated || b < textByte::firstTranslated); },
        translated);
}

}  // namespace qm
