#pragma once
// Printing: the Print and Redirect menus with the print settings' toggles, the page-count
// preview, the print job and the redirect job.
#include <cstdint>

#include "filelist/fileList.h"

namespace qm {

struct Program;

// The print job's answer to a key typed during a pass: only a waiting Esc opens the dialog
// ("[Esc] Abort ALL  [T]his file or  [C]ontinue"); every other key is thrown away.
enum class EscapeAnswer : uint8_t { continuePrinting, thisFile, abortAll };
EscapeAnswer escapeCheck(Program& p);  // after every input byte of a pass

// What the Print and Redirect menus were closed with: their job, or nothing to do.
enum class JobChoice : uint8_t { none, startJob };
JobChoice printMenu(Program& p);     // 2 in the menu ring
JobChoice redirectMenu(Program& p);  // 4 in the menu ring

// The print job for the marked files of the page or the file under the cursor (`files`), or
// for a range of pages of the file under the cursor (`pageRange`, Ctrl-P in the list). A
// changed list when a file could not be opened and the list must be rebuilt (fullRedraw).
enum class PrintScope : uint8_t { files, pageRange };
ListChange runPrintJob(Program& p, PrintScope scope);
// The job's confirmation box for the file under the cursor: Enter keeps the name, another key
// starts a name of up to 65 characters (drive and path allowed) into currentFileName.
// False after Esc. Sets noMoreFiles.
bool confirmPrintFile(Program& p);
// The first and last page of a page-range job into startPage and lastPage; false after Esc.
bool askPageRange(Program& p);
// The redirect job for the entry under the list cursor: a changed list (rebuilt) after the
// name prompt's Esc or a written output; none when the entry cannot be found or no name came.
ListChange redirectJob(Program& p);
// The notice of the Redirect menu for a directory: "This is not a Valid Text File!".
void notTextFileNotice(Program& p);

// ---- the page-count preview (preview.cpp) ------------------------------------------------------
// Where it was opened: the window's colour, which button ends it and what Esc stops differ.
enum class PreviewFrom : uint8_t { printMenu, fileList };
// The preview window for currentFileName: the pages it gives in each print mode.
void previewPageCounts(Program& p, PreviewFrom from);
// Alt-P in the list: the preview for the entry under the list cursor.
void previewFromList(Program& p);
// The pages currentFileName gives in print mode `mode`, shown on its row while counting.
uint32_t countPages(Program& p, uint8_t mode);

// ---- toggles of print settings with their print-menu fields (printToggles.cpp) ----------------
void togglePica(Program& p);
void toggleNlq(Program& p);
void toggleCompress(Program& p);
void toggleHeader(Program& p);      // also shows the print menu's header field
void drawPitchLabels(Program& p);   // the print menu's pica, NLQ and compressed labels
void drawHeaderChoice(Program& p);  // the print menu's header field

}  // namespace qm
