// The names of the virtual printer's settings.
#include "dotmatrix/printerOptions.h"

namespace qm {

// Matches are exact and case-sensitive: "auto" gives automatic, "AUTO" or an empty text gives
// nullopt.
std::optional<PrinterCharset> charsetNamed(std::string_view name) {
    if (name == "ibm") return PrinterCharset::ibm;
    if (name == "utf8") return PrinterCharset::utf8;
    if (name == "auto") return PrinterCharset::automatic;
    return std::nullopt;
}

// Exact as well: "a4" is found, "A4" is not, and no default paper is filled in.
std::optional<PrinterPaper> paperNamed(std::string_view name) {
    if (name == "fanfold") return PrinterPaper::fanfold;
    if (name == "letter") return PrinterPaper::letter;
    if (name == "a4") return PrinterPaper::a4;
    return std::nullopt;
}

}  // namespace qm
