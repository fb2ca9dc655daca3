#pragma once
// Copy, move and delete of files, the File menu that asks for them, and the words for a failed
// write.
#include <cstdint>

#include "filelist/fileList.h"

namespace qm {

struct Program;

// What the File menu was closed with: one of its jobs, or nothing to do.
enum class FileChoice : uint8_t { none, copy, move, remove };
FileChoice fileMenu(Program& p);  // 3 in the menu ring
enum class CopyKind : uint8_t { copy, move };
// What a copy or move run did: files moved out of the listed directory (the list is rebuilt),
// and whether the last file it handled found the disk full (the run's closing notice).
struct CopyResult {
    ListChange list = ListChange::none;
    bool diskFull = false;
};
// Copy or move of the marked files.
CopyResult copyMoveFiles(Program& p, CopyKind kind);
// Delete of the marked files: a changed list once a file was tried.
ListChange deleteMarkedFiles(Program& p);
// Alt-D in the list: delete of the file under the cursor after a beep and a question.
void deleteFileUnderCursor(Program& p);
// The text for a failed create or write: by the extended error code, then the failed call's.
// The redirect job says its failures in the same words.
const char* writeErrorText(uint16_t extendedCode, uint16_t failedCode);

}  // namespace qm
