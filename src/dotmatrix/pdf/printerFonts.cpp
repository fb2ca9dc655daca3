/*
 * Finds the host's font files for the printer faces, hands out a PDF font number and a one-byte
 * code for each character, and at the end writes the fonts into the PDF. Characters of the IBM set
 * keep their IBM code in one font per face file; others take the next free code in further fonts
 * of up to 256. Faces holds the state behind it: files, fonts and lookup tables that refer to each
 * other by index. Codes are to be asked for before write, which embeds just the characters
 * recorded until then.
 */
#include "dotmatrix/pdf/printerFonts.h"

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
#include <algorithm>
#include <unordered_map>

#include "base/cp437.h"

namespace qm {

namespace {

// A family name is a wish: fontconfig answers with the nearest installed face, which may be of
// another family.
constexpr const char* draftFace = "DejaVu Sans Mono";
constexpr const char* nlqFace = "FreeMono";
constexpr int embedLevel = 6;  // the zlib level the embedded font files are packed at
// Given out in place of new characters once the table of codes is full.
constexpr char32_t replacement = 0xFFFD;

// PDF font flags.
constexpr int fixedPitch = 1, serif = 2, nonsymbolic = 32, italicFlag = 64;

// Which IBM characters a font printed (non-zero: printed).
using CharactersUsed = std::array<uint8_t, 256>;

// Returns an empty string when nothing matches or the match names no file. The index tells which
// face inside the file was meant.
std::string hostFontFile(const char* family, bool italic, int& index) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    // FcFontMatch expects a pattern that has been through both substitutions, first the
    // configuration's rules, then the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the match, so it is copied before the match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<char*>(path);
    if (match && FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (match) FcPatternDestroy(match);
    return file;
}

// Pads with zeros to the given digits but never cuts: 0x41 at four digits gives 0041. A 32-bit
// value needs eight at most, which fits the buffer.
void addHex(std::string& out, unsigned value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    out += text;
}

// The glyph name a viewer finds a character's glyph by.
void addGlyphName(std::string& out, char32_t ch) {
    // The uni form takes exactly four digits, so higher characters need the u form: U+00E9 becomes
    // /uni00E9, U+1F600 becomes /u1F600.
    if (ch <= 0xFFFF) {
        out += "/uni";
        addHex(out, unsigned(ch), 4);
    } else {
        out += "/u";
        addHex(out, unsigned(ch), 5);
    }
}

// A character as the UTF-16 of a ToUnicode map.
void addUtf16(std::string& out, char32_t ch) {
    if (ch <= 0xFFFF) {
        addHex(out, unsigned(ch), 4);
        return;
    }
    // Beyond 16 bits a surrogate pair is needed. U+1F600 leaves 0xF600; its upper bits 0x3D give
    // D83D and its low ten bits 0x200 give DE00.
    ch -= 0x10000;
    addHex(out, 0xD800 + unsigned(ch >> 10), 4);
    addHex(out, 0xDC00 + unsigned(ch & 0x3FF), 4);
}

// The font file with only the glyphs of the characters used (and the tables to find them by
// Unicode); the whole file when it cannot be cut down.
std::string subset(const std::string& file, const std::vector<char32_t>& chars) {
    std::string out;
    // The blob borrows the string's bytes without copying, so the string must outlive it; both
    // blob and face are released before returning.
    hb_blob_t* blob = hb_blob_create(file.data(), unsigned(file.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                     nullptr);
    // Face 0 is enough, as loadFace accepts only files with a single face.
    hb_face_t* face = hb_face_create(blob, 0);
    if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
        hb_set_t* unicodes = hb_subset_input_unicode_set(input);
        // A set, so characters listed twice do no harm.
        for (char32_t ch : chars) hb_set_add(unicodes, hb_codepoint_t(ch));
        if (hb_face_t* cut = hb_subset_or_fail(face, input)) {
            hb_blob_t* bytes = hb_face_reference_blob(cut);
            unsigned length = 0;
            const char* data = hb_blob_get_data(bytes, &length);
            // Copied out because the bytes go with their blob. A failure at any step leaves the
            // result empty, and the whole file is returned instead.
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
std::string subsetTag(const std::vector<char32_t>& chars) {
    // An FNV-style hash that relies on unsigned wrap-around. The same characters in the same order
    // give the same tag; different lists could still meet in one.
    uint32_t hash = 2166136261u;
    for (char32_t ch : chars) hash = (hash ^ uint32_t(ch)) * 16777619u;
    std::string tag;
    // Six base-26 digits, lowest first: a hash of 27 would give BBAAAA.
    for (int i = 0; i < 6; ++i, hash /= 26) tag += char('A' + hash % 26);
    return tag + "+";
}

// Unicode back to the IBM character whose glyph it is (0: none); all of them are below U+2670.
constexpr char32_t ibmBeyond = 0x2670;
// Built on the first call and kept for the life of the program.
const std::array<uint8_t, ibmBeyond>& ibmCodes() {
    static const auto codes = [] {
        auto table = std::make_unique<std::array<uint8_t, ibmBeyond>>();
        table->fill(0);
        // Counts down so that the lowest code wins where two share a glyph. Code 0 is left out
        // because 0 means no IBM character.
        for (int ch = 255; ch >= 1; --ch)
            if (cp437Glyph(uint8_t(ch)) < ibmBeyond) (*table)[cp437Glyph(uint8_t(ch))] = uint8_t(ch);
        return table;
    }();
    return *codes;
}

// A face file on the host, loaded with FreeType; the font's metrics and bytes.
struct FaceFile {
    PrinterFont font;
    // Null for the viewer's own Courier. The struct does not free it, so it can be moved about in
    // the vector; Faces closes it.
    FT_Face ft = nullptr;
    bool fixed = true;
    int ibmFont = -1, openFont = -1;  // its IBM font; its font with codes left
};

// One font of the PDF: 256 codes of one face file.
struct Font {
    // Index into Faces::files.
    int file;
    bool ibm;
    CharactersUsed used{};        // ibm: the codes printed
    // The position is the code, so entries must never be reordered or removed once given out.
    std::vector<char32_t> chars;  // others: the character of each code
};

// Loads a TrueType file holding one face (only such a file can go into the PDF as it is).
bool loadFace(FT_Library library, const std::string& path, int index, FaceFile& out) {
    // Fills the result and hands it the open face only on success; on failure the face is closed
    // and the result left untouched.
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) return false;
    const char* format = FT_Get_Font_Format(face);
    const char* name = FT_Get_Postscript_Name(face);
    // Opened at its end so that the position is the size; a file that fails to open gives no bytes
    // and is refused below.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? size_t(std::max<std::streamoff>(0, in.tellg())) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    if (!format || std::strcmp(format, "TrueType") != 0 || face->num_faces != 1 || !name || !in || bytes.empty() ||
        face->units_per_EM == 0) {
        FT_Done_Face(face);
        return false;
    }
    PrinterFont& font = out.font;
    // The advance is kept as a fraction of the em, the other measures in thousandths: with 2048
    // units to the em, an ascender of 1536 becomes 750.
    const double em = face->units_per_EM;
    font.file = std::move(bytes);
    font.postScriptName = name;
    FT_Fixed advance = 0;
    // In a fixed-width face one letter's advance stands for all. If it cannot be read, the font's
    // preset advance stays.
    const FT_UInt m = FT_Get_Char_Index(face, 'M');
    if (FT_IS_FIXED_WIDTH(face) && m && FT_Get_Advance(face, m, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0)
        font.advance = double(advance) / em;
    out.fixed = FT_IS_FIXED_WIDTH(face);
    font.slanted = face->style_flags & FT_STYLE_FLAG_ITALIC;
    font.ascent = face->ascender * 1000 / em;
    font.descent = face->descender * 1000 / em;
    // Stands in for the capital height, which the OS/2 table has only from version 2 on.
    font.capHeight = font.ascent;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version >= 2)
        font.capHeight = os2->sCapHeight * 1000 / em;
    // The angle is 16.16 fixed point: -720896 / 65536 is -11 degrees.
    if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
        font.italicAngle = double(post->italicAngle) / 65536;
    const FT_BBox& b = face->bbox;
    font.box[0] = int(b.xMin * 1000 / em);
    font.box[1] = int(b.yMin * 1000 / em);
    font.box[2] = int(b.xMax * 1000 / em);
    font.box[3] = int(b.yMax * 1000 / em);
    out.ft = face;
    return true;
}

}  // namespace

// Entries are referred to by index rather than by pointer, since both vectors grow while
// characters come in and may move their contents.
struct PrinterFaces::Faces {
    FT_Library library = nullptr;
    std::vector<FaceFile> files;
    std::vector<Font> fonts;
    std::array<int, printerFaceCount> primary{-1, -1, -1, -1};  // file of each printer face
    // Meaningful for a face only after primaryFile has run for it.
    std::array<std::array<uint8_t, 256>, printerFaceCount> ibmCovered{};
    std::unordered_map<std::string, int> fileByPath;  // -1: not usable
    std::unordered_map<uint64_t, Code> codes;         // printer face << 32 | character
    FcFontSet* fallbacks = nullptr;
    bool fallbacksSorted = false;

    // Faces are closed before the library, because closing the library would free them too.
    ~Faces() {
        for (FaceFile& f : files)
            if (f.ft) FT_Done_Face(f.ft);
        if (fallbacks) FcFontSetDestroy(fallbacks);
        if (library) FT_Done_FreeType(library);
    }

    // Each path and index is tried once. Failures are remembered as -1 as well, so an unusable
    // file is not opened again for the next character.
    int file(const std::string& path, int index) {
        const std::string key = path + '\n' + std::to_string(index);
        if (auto it = fileByPath.find(key); it != fileByPath.end()) return it->second;
        FaceFile f;
        int id = -1;
        if (library && loadFace(library, path, index, f)) {
            id = int(files.size());
            files.push_back(std::move(f));
        }
        fileByPath.emplace(key, id);
        return id;
    }

    // Bit 0 of the face chooses italic and bit 1 the nlq family, so face 3 is the italic of
    // FreeMono. The result is always a valid index, since Courier steps in when no file can be
    // used.
    int primaryFile(int face) {
        if (primary[size_t(face)] >= 0) return primary[size_t(face)];
        const bool nlq = face & 2, italic = face & 1;
        int index = 0;
        const std::string path = hostFontFile(nlq ? nlqFace : draftFace, italic, index);
        int id = path.empty() ? -1 : file(path, index);
        if (id < 0) {  // Courier, which the viewer has
            // Neither bytes nor an open face: write takes the missing bytes as the sign to embed
            // nothing.
            FaceFile courier;
            courier.font.postScriptName = italic ? "Courier-Oblique" : "Courier";
            courier.font.slanted = italic;
            id = int(files.size());
            files.push_back(std::move(courier));
        }
        primary[size_t(face)] = id;
        // Courier cannot be asked for its glyphs, so all its IBM characters count as covered.
        auto& covered = ibmCovered[size_t(face)];
        FT_Face ft = files[size_t(id)].ft;
        for (int ch = 0; ch < 256; ++ch)
            covered[size_t(ch)] = !ft || FT_Get_Char_Index(ft, FT_ULong(cp437Glyph(uint8_t(ch)))) != 0;
        return id;
    }

    // The first installed face after the monospace ones that has the character.
    int fallback(char32_t ch) {
        // A flag of its own, so that a failed sort is not repeated for every character.
        if (!fallbacksSorted) {
            fallbacksSorted = true;
            FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            // Untrimmed: a face adding no new characters stays in the list, which matters when an
            // earlier one turns out to be unusable.
            fallbacks = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
            FcPatternDestroy(pattern);
        }
        if (!fallbacks) return -1;
        for (int i = 0; i < fallbacks->nfont; ++i) {
            FcPattern* p = fallbacks->fonts[i];
            FcCharSet* set = nullptr;
            FcChar8* path = nullptr;
            int index = 0;
            // The character set known to fontconfig rules most faces out without opening their
            // files.
            if (FcPatternGetCharSet(p, FC_CHARSET, 0, &set) != FcResultMatch ||
                !FcCharSetHasChar(set, FcChar32(ch)))
                continue;
            if (FcPatternGetString(p, FC_FILE, 0, &path) != FcResultMatch) continue;
            if (FcPatternGetInteger(p, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            const int id = file(reinterpret_cast<const char*>(path), index);
            // Asks the loaded face too, as the code is given out on the strength of its glyph.
            if (id >= 0 && FT_Get_Char_Index(files[size_t(id)].ft, FT_ULong(ch)) != 0) return id;
        }
        return -1;
    }

    // One IBM font per file, so printer faces that resolve to the same file share it and its
    // record of used codes.
    uint16_t ibmFont(int fileId) {
        FaceFile& f = files[size_t(fileId)];
        if (f.ibmFont < 0) {
            f.ibmFont = int(fonts.size());
            fonts.push_back({fileId, true, {}, {}});
        }
        return uint16_t(f.ibmFont);
    }

    // Does not look for a character already assigned; code checks its table first. The 257th
    // character of a file opens a second font.
    Code assign(int fileId, char32_t ch) {
        FaceFile& f = files[size_t(fileId)];
        if (f.openFont < 0 || fonts[size_t(f.openFont)].chars.size() == 256) {
            f.openFont = int(fonts.size());
            fonts.push_back({fileId, false, {}, {}});
        }
        // Taken only after the push above, which may move the fonts.
        Font& font = fonts[size_t(f.openFont)];
        font.chars.push_back(ch);
        return {uint16_t(f.openFont), uint8_t(font.chars.size() - 1)};
    }
};

PrinterFaces::PrinterFaces() : faces_(std::make_unique<Faces>()) {
    // Without a library no file loads, and every printer face becomes Courier.
    if (FT_Init_FreeType(&faces_->library) != 0) faces_->library = nullptr;
}

// Defined here, where Faces is a complete type that the pointer can delete.
PrinterFaces::~PrinterFaces() = default;

uint16_t PrinterFaces::ibmFont(int face) { return faces_->ibmFont(faces_->primaryFile(face)); }

bool PrinterFaces::ibmHas(int face, uint8_t ch) {
    // Called for its side effect of filling the coverage table.
    faces_->primaryFile(face);
    return faces_->ibmCovered[size_t(face)][ch];
}

// The reference points into the fonts vector, so it may dangle once another font is added; fetch
// it again after calls that can add one.
std::array<uint8_t, 256>& PrinterFaces::ibmUsed(int face) { return faces_->fonts[ibmFont(face)].used; }

// Tries the IBM code, then a code given earlier, then a new one. For é, 130 in code page 437, the
// first step answers if the face has the glyph.
PrinterFaces::Code PrinterFaces::code(int face, char32_t ch) {
    Faces& f = *faces_;
    const int primary = f.primaryFile(face);
    if (const uint8_t ibm = ch < ibmBeyond ? ibmCodes()[ch] : 0; ibm && f.ibmCovered[size_t(face)][ibm]) {
        const uint16_t font = f.ibmFont(primary);
        f.fonts[font].used[ibm] = 1;
        return {font, ibm};
    }
    // The face is part of the key, as the same character may come from different files in
    // different faces.
    const uint64_t key = uint64_t(face) << 32 | ch;
    if (auto it = f.codes.find(key); it != f.codes.end()) return it->second;
    // The replacement itself passes the limit, which ends the recursion after one step.
    if (f.codes.size() >= mostCharacters && ch != replacement) return code(face, replacement);
    int file = primary;
    // With Courier there is no open face to ask, so the character stays with it and no fallback is
    // sought.
    if (f.files[size_t(primary)].ft && FT_Get_Char_Index(f.files[size_t(primary)].ft, FT_ULong(ch)) == 0) {
        const int other = f.fallback(ch);
        if (other >= 0) file = other;  // else the face's own box for a missing glyph
    }
    const Code c = f.assign(file, ch);
    f.codes.emplace(key, c);
    return c;
}

double PrinterFaces::advance(uint16_t font) const {
    const FaceFile& file = faces_->files[size_t(faces_->fonts[font].file)];
    // A face of its own widths is scaled as a monospace face of the usual proportions.
    return file.fixed ? file.font.advance : 0.6;
}

bool PrinterFaces::slanted(uint16_t font) const {
    return faces_->files[size_t(faces_->fonts[font].file)].font.slanted;
}

// Returns the font entries of a resource dictionary, such as /F0 12 0 R. The number after F is the
// index that code and ibmFont gave out, so fonts must keep their order.
std::string PrinterFaces::write(PdfFile& pdf) {
    Faces& f = *faces_;
    std::string resources;
    if (f.fonts.empty()) return resources;
    // What each face file must hold.
    std::vector<std::vector<char32_t>> chars(f.files.size());
    for (const Font& font : f.fonts) {
        auto& keep = chars[size_t(font.file)];
        if (font.ibm) {
            for (int ch = 0; ch < 256; ++ch)
                if (font.used[size_t(ch)]) keep.push_back(cp437Glyph(uint8_t(ch)));
            keep.push_back(' ');  // the blank a gap inside a line is written with
        } else {
            keep.insert(keep.end(), font.chars.begin(), font.chars.end());
        }
    }
    // Each face file once: its descriptor and its glyphs.
    std::vector<int> descriptors(f.files.size(), 0);
    std::vector<std::string> names(f.files.size());
    for (size_t i = 0; i < f.files.size(); ++i) {
        const PrinterFont& font = f.files[i].font;
        // A file may be loaded without any character being taken from it; it is left out of the
        // PDF.
        if (chars[i].empty()) continue;
        if (font.file.empty()) {
            names[i] = font.postScriptName;
            continue;
        }
        names[i] = subsetTag(chars[i]) + font.postScriptName;
        // Both numbers are reserved first because the descriptor names the font file's object
        // before that is written.
        const int descriptor = pdf.reserve(), file = pdf.reserve();
        descriptors[i] = descriptor;
        // The flags add up: an upright fixed-width Sans face gets 1 + 32 = 33, an italic one
        // without Sans in its name 1 + 2 + 32 + 64 = 99.
        std::string d = "<</Type/FontDescriptor/FontName/" + names[i] + "/Flags " +
                        std::to_string((f.files[i].fixed ? fixedPitch : 0) | nonsymbolic |
                                       (font.slanted ? italicFlag : 0) |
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
        const std::string bytes = subset(font.file, chars[i]);
        // Length1 is the size of the font file before packing.
        pdf.stream(file, "/Length1 " + std::to_string(bytes.size()), bytes, embedLevel);
    }
    // The IBM fonts share one encoding and one text mapping.
    int ibmEncoding = 0, ibmToUnicode = 0;
    for (size_t n = 0; n < f.fonts.size(); ++n) {
        const Font& font = f.fonts[n];
        // An IBM font describes all 256 codes, used or not, which is what lets its encoding be
        // shared.
        const size_t count = font.ibm ? 256 : font.chars.size();
        auto charOf = [&](size_t code) { return font.ibm ? cp437Glyph(uint8_t(code)) : font.chars[code]; };
        int encoding, toUnicode;
        // Zero means that no IBM font has been written yet.
        if (font.ibm && ibmEncoding) {
            encoding = ibmEncoding;
            toUnicode = ibmToUnicode;
        } else {
            encoding = pdf.reserve();
            toUnicode = pdf.reserve();
            // Names after the 0 belong to consecutive codes from 0 on, so their order must be that
            // of the codes.
            std::string differences = "<</Type/Encoding/Differences[0";
            for (size_t code = 0; code < count; ++code) addGlyphName(differences, charOf(code));
            pdf.object(encoding, differences + "]>>");
            std::string map =
                "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                "/CMapName/Quillmate-UCS def\n/CMapType 2 def\n"
                "1 begincodespacerange\n<00><FF>\nendcodespacerange\n";
            // A bfchar block may hold at most 100 entries, so 256 codes go out as 100, 100 and 56.
            for (size_t from = 0; from < count; from += 100) {
                const size_t to = std::min(count, from + 100);
                map += std::to_string(to - from) + " beginbfchar\n";
                for (size_t code = from; code < to; ++code) {
                    map += '<';
                    addHex(map, unsigned(code), 2);
                    map += "><";
                    addUtf16(map, charOf(code));
                    map += ">\n";
                }
                map += "endbfchar\n";
            }
            map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
            pdf.stream(toUnicode, "", map, embedLevel);
            if (font.ibm) {
                ibmEncoding = encoding;
                ibmToUnicode = toUnicode;
            }
        }
        const FaceFile& file = f.files[size_t(font.file)];
        std::string widths, width;
        // Widths are in thousandths of the em and the same for every code, whatever the glyph's
        // own width: 0.6 becomes 600.
        appendPdfNumber(width, advance(uint16_t(n)) * 1000);
        for (size_t code = 0; code < count; ++code) widths += (code ? " " : "") + width;
        // The count is at least 1, since assign puts a character into each font it opens, so the
        // last code cannot fall below 0.
        std::string dict = "<</Type/Font/BaseFont/" + names[size_t(font.file)] + "/FirstChar 0/LastChar " +
                           std::to_string(count - 1) + "/Widths[" + widths + "]/Encoding " +
                           std::to_string(encoding) + " 0 R/ToUnicode " + std::to_string(toUnicode) + " 0 R";
        if (file.font.file.empty()) dict += "/Subtype/Type1>>";
        else
            dict += "/Subtype/TrueType/FontDescriptor " + std::to_string(descriptors[size_t(font.file)]) +
                    " 0 R>>";
        const int object = pdf.reserve();
        pdf.object(object, dict);
        resources += "/F" + std::to_string(n) + " " + std::to_string(object) + " 0 R";
    }
    return resources;
}

}  // namespace qm
