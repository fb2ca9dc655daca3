#pragma once
// The faces a printout is drawn in: found on the host with fontconfig, measured with FreeType
// and embedded in the PDF as TrueType fonts cut down by HarfBuzz to the characters printed.
// A character the face of its print lacks comes from another installed face that has it.
// Each font of the PDF is 256 codes of one face: the first of a printer face's fonts has the
// IBM characters as its codes, any other character gets a code of a further font as it comes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dotmatrix/pdf/pdfFile.h"

namespace qm {

struct PrinterFont {
    std::string postScriptName;
    // The TrueType file; empty when none was found: then the PDF names Courier, which every
    // viewer has (without the IBM symbols).
    std::string file;
    double advance = 0.6;  // of the em, for scaling the face to the pitch
    bool slanted = false;  // the face is italic itself; else italic print slants it
    double italicAngle = 0, ascent = 800, descent = -200, capHeight = 700;
    int box[4] = {-100, -250, 700, 900};  // the font's bounding box, in 1/1000 em
};

// The faces of the printer's styles by index: bit 1 near letter quality, bit 0 italic.
constexpr int printerFaceCount = 4;

class PrinterFaces {
public:
    PrinterFaces();
    ~PrinterFaces();
    PrinterFaces(const PrinterFaces&) = delete;
    PrinterFaces& operator=(const PrinterFaces&) = delete;

    struct Code {
        uint16_t font;  // the PDF font, /F<font>
        uint8_t code;
    };
    // The font of a printer face whose codes are the IBM characters.
    uint16_t ibmFont(int face);
    // Whether that font has the IBM character `ch` (else it is drawn from another face).
    bool ibmHas(int face, uint8_t ch);
    // Which codes of that font were printed (non-zero: printed), for a caller that writes
    // IBM characters in it directly.
    std::array<uint8_t, 256>& ibmUsed(int face);
    // The font and code of any character in a printer face (the IBM font for what it holds).
    Code code(int face, char32_t ch);
    // Of a font: the advance of its face (of the em) and whether its face is italic itself.
    double advance(uint16_t font) const;
    bool slanted(uint16_t font) const;

    // The fonts used, as a resource dictionary's entries ("/F0 12 0 R...").
    std::string write(PdfFile& pdf);

    // Distinct characters outside the IBM set a printout holds; later ones print as U+FFFD.
    static constexpr size_t mostCharacters = 16384;

    struct Faces;
private:
    std::unique_ptr<Faces> faces_;
};

}  // namespace qm
