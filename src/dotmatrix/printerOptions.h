#pragma once
// The virtual printer's own settings, chosen with the printer target (pdf:DIR,charset=...,
// paper=...; cups:QUEUE,...) or quillmate-prn2pdf's --charset and --paper: the character set
// it reads the printed text in, and the sheet its forms are drawn on.
#include <optional>
#include <string_view>

namespace qm {

// ibm: every byte is its IBM character. utf8: valid UTF-8 sequences are decoded, any other
// byte is its IBM character. automatic: each line decides (see the man page for the rule).
enum class PrinterCharset { ibm, utf8, automatic };
// fanfold: the page is the form. letter, a4: the form sits on that sheet, scaled to fit.
enum class PrinterPaper { fanfold, letter, a4 };

struct VirtualPrinterOptions {
    PrinterCharset charset = PrinterCharset::automatic;
    PrinterPaper paper = PrinterPaper::fanfold;
};

// The names the options are written with ("ibm", "utf8", "auto"; "fanfold", "letter", "a4");
// nothing for any other text.
std::optional<PrinterCharset> charsetNamed(std::string_view name);
std::optional<PrinterPaper> paperNamed(std::string_view name);

}  // namespace qm
