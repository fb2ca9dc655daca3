#pragma once
// Printing: the Print and Redirect menus, the print job and the redirect job, and the
// page-count preview.

#include <cstdint>

namespace qm {

struct Program;

// The print job's answer to a key typed during a pass: only a waiting Esc opens the dialog
// ("[Esc] Abort ALL  [T]his file or  [C]ontinue"); every other key is thrown away.
enum class EscapeAnswer : uint8_t { continuePrinting, thisFile, abortAll };
EscapeAnswer escapeCheck(Program& p);  // after every input byte of a pass

void printMenu(Program& p);     // 2 in the menu ring
void redirectMenu(Program& p);  // 4 in the menu ring

// The print job, also in page-range mode. True when a file could not be opened and the list
// must be rebuilt (fullRedraw).
bool runPrintJob(Program& p);
// The redirect job for the entry under the list cursor; sets redirectRedraw.
void redirectJob(Program& p);
// The "This is not a Valid Text File!" notice of the Redirect menu, for a directory.
void notValidTextFileNotice(Program& p);
// The page-count preview for the entry under the list cursor (Alt-P in the list).
void previewFromList(Program& p);

} // namespace qm
