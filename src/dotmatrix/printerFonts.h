#pragma once
// The faces a printout is drawn in: found on the host with fontconfig, measured with FreeType
// and embedded in the PDF, cut down by HarfBuzz to the characters printed, as TrueType fonts
// whose codes are the IBM characters.
#include <array>
#include <cstdint>
#include <string>

#include "dotmatrix/pdfFile.h"

namespace qm {

struct PrinterFont {
    std::string postScriptName;
    // The TrueType file; empty when none was found: then the PDF names Courier, which every
    // viewer has (without the IBM symbols).
    std::string file;
    double advance = 0.6;    // of the em, for scaling the face to the pitch
    bool slanted = false;    // the face is italic itself; else italic print slants it
    double italicAngle = 0, ascent = 800, descent = -200, capHeight = 700;
    int box[4] = {-100, -250, 700, 900};  // the font's bounding box, in 1/1000 em
};

// Draft is a plain monospace face; near letter quality a typewriter face with serifs.
PrinterFont findPrinterFont(bool nlq, bool italic);

// The encoding and the text mapping that all printer fonts share: code n is IBM character n.
void writeIbmEncoding(PdfFile& pdf, int encoding, int toUnicode);
// Which IBM characters a face printed (non-zero: printed).
using CharactersUsed = std::array<uint8_t, 256>;

// The font object `number` (and its descriptor and file), with the shared encoding; the file
// holds the glyphs of the characters `used`.
void writePrinterFont(PdfFile& pdf, int number, const PrinterFont& font, const CharactersUsed& used,
                      int encoding, int toUnicode);

} // namespace qm
