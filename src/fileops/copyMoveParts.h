#pragma once
// The pieces of copy and move: the target directory typed in and its normalisation, the test
// that it is the listed directory, and the questions and messages of the run.
#include <cstdint>

namespace qm {

struct Program;

// ---- targetPath.cpp ----
// The prompt and the line input; false after Esc. On success fileOps holds the normalised
// target directory and its drive.
bool askTargetPath(Program& p);
// The typed text (targetInput) into targetPath, targetNameAt and targetDrive.
void normaliseTarget(Program& p);
// Whether the target directory is the directory the list shows.
bool targetIsListedDirectory(Program& p);
// Whether the target file (targetPath with its name) is the source file (nameBuffer) itself
// under another name.
bool targetIsSource(Program& p);
// The host name behind the source's 8.3 name into the target's name position: a file shown
// under an alias keeps its host name in the other directory.
void keepHostName(Program& p);

// ---- copyMessages.cpp ----
void cannotCopyToItself(Program& p);
enum class ReadAnswer : uint8_t { next, quit };
// Opening or reading the source failed with `code`.
ReadAnswer readErrorQuestion(Program& p, uint16_t code);
// 'Y', 'N' or Esc.
uint8_t overwriteQuestion(Program& p);
void noRoomMessage(Program& p);
// The message of writeErrorText (fileOps.h) for a failed create or write.
void writeErrorMessage(Program& p, uint16_t failedCode);

}  // namespace qm
