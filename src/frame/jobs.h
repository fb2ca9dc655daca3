#pragma once
// The jobs that the command loop starts after a menu has asked for them. Each returns to the
// loop; the flags in CommandState tell the loop what follows.

namespace qm {

struct Program;

// The print job, also in page-range mode. True when a file could not be opened and the list
// must be rebuilt (fullRedraw).
bool runPrintJob(Program& p);
// The redirect job for the entry under the list cursor; sets redirectRedraw.
void redirectJob(Program& p);
// The "This is not a Valid Text File!" notice of the Redirect menu, for a directory.
void notValidTextFileNotice(Program& p);
// The text viewer for the entry under the list cursor.
void runViewer(Program& p);
// Copy or move of the marked files (moveChosen tells which); may set copyDiskFull and
// filesChanged.
void copyMoveFiles(Program& p);
// Delete of the marked files; sets filesChanged.
void deleteMarkedFiles(Program& p);

} // namespace qm
