#pragma once
// Copy, move and delete of files, and the File menu that asks for them.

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

} // namespace qm
