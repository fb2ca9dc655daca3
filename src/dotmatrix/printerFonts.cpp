/*
 * Turns a request for draft or near letter quality print into a PDF font whose 256 codes are the
 * IBM characters. findPrinterFont asks the host for a face and fills a PrinterFont; an empty
 * `file` in it means plain Courier with default measures, and writePrinterFont branches on that.
 * The glyph names, the text mapping and the cut-down font file all go through cp437Glyph, so they
 * agree on which character a code stands for. Font dictionaries refer to the encoding objects by
 * number, so writeIbmEncoding and writePrinterFont must be given the same two numbers.
 */
#include "dotmatrix/printerFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-subset.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/cp437.h"

namespace qm {

namespace {

constexpr const char* draftFace = "DejaVu Sans Mono";
constexpr const char* nlqFace = "FreeMono";
constexpr int embedLevel = 6;  // zlib's level for the embedded font files

// PDF font flags.
constexpr int fixedPitch = 1, serif = 2, nonsymbolic = 32, italicFlag = 64;

// Fontconfig answers with its nearest match, so the file may belong to another family or be no
// TrueType font; findPrinterFont checks the format afterwards. Empty when nothing matched.
std::string hostFontFile(const char* family, bool italic, int& index) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    // `path` points into `match`, so it is copied before the match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
    if (match && FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (match) FcPatternDestroy(match);
    return file;
}

// Pads with zeros to `digits` but never cuts: 0x41 with 4 digits gives 0041.
void addHex(std::string& out, unsigned value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    out += text;
}

// The font file with only the glyphs of the characters used (and the tables to find them by
// Unicode); the whole file when it cannot be cut down.
std::string subset(const std::string& file, const CharactersUsed& used) {
    std::string out;
    // The blob refers to the bytes of `file` without copying them, so `file` must outlive blob and
    // face; both are released before the return.
    hb_blob_t* blob = hb_blob_create(file.data(), unsigned(file.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
        hb_set_t* unicodes = hb_subset_input_unicode_set(input);
        // HarfBuzz selects by Unicode value, so each printed code is first turned into its
        // character.
        for (int ch = 0; ch < 256; ++ch)
            if (used[size_t(ch)]) hb_set_add(unicodes, hb_codepoint_t(cp437Glyph(uint8_t(ch))));
        // A failed cut leaves `out` empty, which makes the last line return the whole file.
        if (hb_face_t* cut = hb_subset_or_fail(face, input)) {
            hb_blob_t* bytes = hb_face_reference_blob(cut);
            unsigned length = 0;
            const char* data = hb_blob_get_data(bytes, &length);
            if (data && length) out.assign(data, length);
            hb_blob_destroy(bytes);
            hb_face_destroy(cut);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out.empty() ? file : out;
}

// A subset's name starts with six capitals of its own, told by the characters it holds.
std::string subsetTag(const CharactersUsed& used) {
    uint32_t hash = 2166136261u;
    // Every code is mixed in, printed or not, so the position counts; the + 1 keeps a printed code
    // 0 apart from an unprinted one. The same set always gives the same tag.
    for (int ch = 0; ch < 256; ++ch) hash = (hash ^ (used[size_t(ch)] ? uint32_t(ch) + 1 : 0)) * 16777619u;
    std::string tag;
    // Base 26 digits, lowest first: a hash of 27 would give BBAAAA.
    for (int i = 0; i < 6; ++i, hash /= 26) tag += char('A' + hash % 26);
    return tag + "+";
}

} // namespace

// Starts from the Courier fallback and overwrites it only once a face has passed all checks, so
// each early way out still returns a usable font.
PrinterFont findPrinterFont(bool nlq, bool italic) {
    PrinterFont font;
    font.postScriptName = italic ? "Courier-Oblique" : "Courier";
    font.slanted = italic;
    int index = 0;
    const std::string path = hostFontFile(nlq ? nlqFace : draftFace, italic, index);
    FT_Library library;
    if (path.empty() || FT_Init_FreeType(&library) != 0) return font;
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), index, &face) == 0) {
        // Only a file holding one TrueType face can go into the PDF as it is.
        const char* format = FT_Get_Font_Format(face);
        const char* name = FT_Get_Postscript_Name(face);
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (format && std::strcmp(format, "TrueType") == 0 && face->num_faces == 1 && name && in &&
            !bytes.empty() && face->units_per_EM > 0) {
            const double em = face->units_per_EM;
            // Filling `file` is what switches writePrinterFont from naming Courier to embedding.
            font.file = std::move(bytes);
            font.postScriptName = name;
            FT_Fixed advance = 0;
            const FT_UInt m = FT_Get_Char_Index(face, 'M');
            // FT_LOAD_NO_SCALE gives font units, so 600 in an em of 1000 becomes 0.6. One letter
            // serves for all, as the face is taken to be monospaced; without an M the default
            // stays.
            if (m && FT_Get_Advance(face, m, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0)
                font.advance = double(advance) / em;
            // Taken from the face found, not from the request: an italic request may be answered
            // with an upright face.
            font.slanted = face->style_flags & FT_STYLE_FLAG_ITALIC;
            font.ascent = face->ascender * 1000 / em;
            font.descent = face->descender * 1000 / em;
            font.capHeight = font.ascent;
            // The OS/2 table has sCapHeight only from version 2 on; otherwise the ascent stands
            // in.
            if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version >= 2)
                font.capHeight = os2->sCapHeight * 1000 / em;
            // A 16.16 fixed-point number: -720896 is -11 degrees.
            if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
                font.italicAngle = double(post->italicAngle) / 65536;
            const FT_BBox& b = face->bbox;
            font.box[0] = int(b.xMin * 1000 / em);
            font.box[1] = int(b.yMin * 1000 / em);
            font.box[2] = int(b.xMax * 1000 / em);
            font.box[3] = int(b.yMax * 1000 / em);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return font;
}

// Differences starts at code 0 and the names follow in code order, so all 256 must be present. A
// character 0x41 is named /uni0041.
void writeIbmEncoding(PdfFile& pdf, int encoding, int toUnicode) {
    std::string names = "<</Type/Encoding/Differences[0";
    for (int ch = 0; ch < 256; ++ch) {
        names += "/uni";
        addHex(names, unsigned(cp437Glyph(uint8_t(ch))), 4);
    }
    names += "]>>";
    pdf.object(encoding, names);

    std::string map =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Quillmate-IBM-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00><FF>\nendcodespacerange\n";
    for (int from = 0; from < 256; from += 128) {
        map += "128 beginbfchar\n";
        for (int ch = from; ch < from + 128; ++ch) {
            map += '<';
            addHex(map, unsigned(ch), 2);
            map += "><";
            addHex(map, unsigned(cp437Glyph(uint8_t(ch))), 4);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    pdf.stream(toUnicode, "", map);
}

void writePrinterFont(PdfFile& pdf, int number, const PrinterFont& font, const CharactersUsed& used,
                      int encoding, int toUnicode) {
    std::string widths;
    std::string width;
    appendPdfNumber(width, font.advance * 1000);
    // Widths are in 1/1000 em and the same for every code: an advance of 0.6 gives 600, 256 times.
    for (int ch = 0; ch < 256; ++ch) widths += (ch ? " " : "") + width;
    const std::string name = font.file.empty() ? font.postScriptName : subsetTag(used) + font.postScriptName;
    std::string dict = "<</Type/Font/BaseFont/" + name + "/FirstChar 0/LastChar 255/Widths[" +
                       widths + "]/Encoding " + std::to_string(encoding) + " 0 R/ToUnicode " +
                       std::to_string(toUnicode) + " 0 R";
    // Courier is one of the standard PDF fonts, so it needs neither descriptor nor file.
    if (font.file.empty()) {
        pdf.object(number, dict + "/Subtype/Type1>>");
        return;
    }
    // Numbers are reserved first because each object names the next before that one is written.
    const int descriptor = pdf.reserve(), file = pdf.reserve();
    pdf.object(number, dict + "/Subtype/TrueType/FontDescriptor " + std::to_string(descriptor) + " 0 R>>");
    std::string d = "<</Type/FontDescriptor/FontName/" + name + "/Flags " +
                    std::to_string(fixedPitch | nonsymbolic | (font.slanted ? italicFlag : 0) |
                                   (font.postScriptName.find("Sans") == std::string::npos ? serif : 0)) +
                    "/FontBBox[" + std::to_string(font.box[0]) + " " + std::to_string(font.box[1]) + " " +
                    std::to_string(font.box[2]) + " " + std::to_string(font.box[3]) + "]/ItalicAngle ";
    appendPdfNumber(d, font.italicAngle);
    d += "/Ascent ";
    appendPdfNumber(d, font.ascent);
    d += "/Descent ";
    appendPdfNumber(d, font.descent);
    d += "/CapHeight ";
    appendPdfNumber(d, font.capHeight);
    d += "/StemV 80/FontFile2 " + std::to_string(file) + " 0 R>>";
    pdf.object(descriptor, d);
    const std::string bytes = subset(font.file, used);
    // Length1 is the size of the font file before compression, hence the size of `bytes`.
    pdf.stream(file, "/Length1 " + std::to_string(bytes.size()), bytes, embedLevel);
}

} // namespace qm
