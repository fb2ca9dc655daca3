#pragma once
// Copy, move and delete of files, and the File menu that asks for them.
#include <cstdint>

namespace qm {

struct Program;

// What the File menu was closed with: one of its jobs, or nothing to do.
enum class FileChoice : uint8_t { none, copy, move, remove };
FileChoice fileMenu(Program& p);   // 3 in the menu ring
enum class CopyKind : uint8_t { copy, move };
// Copy or move of the marked files; may set copyDiskFull and filesChanged.
void copyMoveFiles(Program& p, CopyKind kind);
// Delete of the marked files; sets filesChanged.
void deleteMarkedFiles(Program& p);
// Alt-D in the list: delete of the file under the cursor after a question.
void deleteFileUnderCursor(Program& p);

} // namespace qm
