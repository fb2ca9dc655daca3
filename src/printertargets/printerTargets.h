#pragma once
// The printer targets that --printer names, made from its text: their settings, and a target
// refused before the program starts.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dotmatrix/printerOptions.h"
#include "printertargets/printerTarget.h"

namespace qm {

// A --printer TARGET whose settings are wrong or whose place cannot take output, said in one
// line before the program starts.
struct PrinterTargetRefused {
    std::string reason;
};

// The settings of the job-making targets: pdf:DIR[,KEY=VALUE]... and cups[:QUEUE][,KEY=VALUE]...
struct CupsSettings {
    std::string queue;  // empty: the default queue
    std::string title;  // empty: named for what was printed
    int copies = 1;
    std::vector<std::string> options;  // NAME=VALUE, each handed to lp -o
};
struct JobTargetSettings {
    std::string place;  // pdf: the directory; cups: the queue
    VirtualPrinterOptions printer;
    bool paperGiven = false;  // paper= was there (cups: else the queue decides)
    CupsSettings cups;
};
// Splits "DIR[,KEY=VALUE]..." (a comma in DIR written \,) of `kind` "pdf" or "cups"; nothing,
// with the reason in `error`, for an unknown key or value.
std::optional<JobTargetSettings> parseJobTargetSettings(const std::string& kind, const std::string& text,
                                                        std::string& error);

// A directory as the start of such a text (its commas escaped), and how long the place at the
// start of such a text is (up to its first unescaped comma).
std::string targetPlaceWritten(const std::string& dir);
size_t targetPlaceLength(const std::string& text);

// The paper a CUPS queue prints on by default: "media=" or "PageSize=" of `lpoptions -p
// QUEUE`, else the PPD's default page size (`lpoptions -p QUEUE -l`, the starred choice); A4
// and the other ISO sizes as a4, any other size (or none known) as letter.
PrinterPaper cupsQueuePaper(const std::string& queue);

// Factories (printerTargets.cpp, pdfTargets.cpp).
// "|command": one run of `sh -c command` per job; "pdf:DIR[,...]": the virtual dot-matrix
// printer, each job a PDF and a .prn in DIR; "cups[:QUEUE][,...]": each job rendered and
// handed to lp, its files kept in `spoolDir` (empty: the temporary directory) only when lp
// did not take them; a path to a character device: that printer through the lp driver (a
// FIFO: the same, opened without waiting for a reader); any other path: a file that bytes are
// appended to. Throws PrinterTargetRefused for settings that are wrong, a CUPS queue that does
// not exist, a scheduler that does not answer, or a directory of pdf: or cups: that no file can
// be created in (never made here).
std::unique_ptr<PrinterTarget> makePrinterTarget(const std::string& target, const std::string& spoolDir = "");
std::unique_ptr<PrinterTarget> makePdfTarget(const JobTargetSettings& settings);
std::unique_ptr<PrinterTarget> makeCupsTarget(const JobTargetSettings& settings, const std::string& spoolDir);

}  // namespace qm
