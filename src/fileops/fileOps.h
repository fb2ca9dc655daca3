#pragma once
// Copy, move and delete of files, and the File menu that asks for them.
#include <cstdint>

namespace qm {

struct Program;

void fileMenu(Program& p);   // 3 in the menu ring
// Copy or move of the marked files (moveChosen tells which); may set copyDiskFull and
// filesChanged.
void copyMoveFiles(Program& p);
// Delete of the marked files; sets filesChanged.
void deleteMarkedFiles(Program& p);
// Alt-D in the list: delete of the file under the cursor after a question.
void deleteFileUnderCursor(Program& p);
// The message for a create or write that failed with `failedCallError`, chosen by the DOS
// extended error code (copy, move and the redirect job).
const char* writeErrorText(Program& p, uint16_t failedCallError);

} // namespace qm
