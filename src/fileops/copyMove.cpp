// Copy and move of the marked files of the list page into one typed-in directory: a visible
// walk over the marked cells, each file copied through the file buffer in pieces of its size,
// with the questions and messages of copyMessages.cpp. A move within one host file system is a
// rename; across file systems it deletes the source only once its copy is written whole, on
// the disk and closed, and only when the source is still the file that was copied.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fileops/copyMoveParts.h"
#include "fileops/fileOps.h"
#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "machine/machine.h"
#include "program/program.h"
#include "screen/keyboard.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t openForReading = 0, normalAttributes = 0;
constexpr uint8_t seekFromEnd = 2;

// What became of one marked entry, and so of its mark and of the run.
enum class Outcome : uint8_t {
    done,     // copied or moved: the mark goes
    dropped,  // not copied, and its mark goes all the same (Next after a read error)
    kept,     // skipped: the mark stays
    end,      // the run ends here, this entry keeping its mark
};

void showProgress(Program& p) {
    setWindow(p, 1, 1, 78, 3);
    p.screen.textAttr = p.settings.hiliteColour;
    clearWindow(p);
    gotoCell(p, 2, 3);
    writeCoded(p, p.fileOps.moving ? "Moving  to: " : "Copying to: ");
    writeCoded(p, p.fileOps.targetPath);
}

// The source's size from a handle of its own; two beeps and 0 when it cannot be had.
uint32_t sourceSize(Program& p) {
    Dos& dos = p.m.dos();
    DosResult opened = dos.open(p.fileList.nameBuffer, openForReading);
    uint32_t size = 0;
    if (opened.ok()) {
        if (!dos.seek(opened.ax, seekFromEnd, 0, size).ok()) size = 0;
        dos.close(opened.ax);
    } else {
        beep(p);
        beep(p);
    }
    return size;
}

// The target just created could not be written whole: it goes, and a file it was to replace
// stays. Both files are closed.
void dropTarget(Program& p) {
    p.m.dos().discard(p.fileOps.targetHandle);
    p.m.dos().close(p.fileOps.sourceHandle);
}

// The copy loop and the completion; the source is open (as it was then: `source`), the target
// just created. Both are closed on return.
Outcome copyData(Program& p, const Dos::FileState& source, CopyResult& run) {
    Dos& dos = p.m.dos();
    FileOpsState& f = p.fileOps;
    // The room for the whole copy first, so that a disk too small fails before a byte is
    // written (and over a file written in place, before its old content is touched).
    DosResult room = dos.reserve(f.targetHandle, uint32_t(std::min<uint64_t>(source.size, UINT32_MAX)));
    if (!room.ok()) {
        dropTarget(p);
        if (room.ax != dosErrDiskFull) {
            writeErrorMessage(p, room.ax);
            return Outcome::end;
        }
        run.diskFull = true;
        noRoomMessage(p);
        return Outcome::kept;
    }
    for (;;) {
        DosResult r = dos.read(f.sourceHandle, p.fileBuffer, Program::fileBufferSize);
        if (!r.ok()) {
            // The source could not be read to its end: no copy is better than a part of one.
            dropTarget(p);
            return readErrorQuestion(p, r.ax) == ReadAnswer::next ? Outcome::dropped : Outcome::end;
        }
        f.bytesRead = r.ax;
        if (f.bytesRead == 0) break;
        DosResult w = dos.write(f.targetHandle, p.fileBuffer, f.bytesRead);
        if (!w.ok()) {
            dos.close(f.targetHandle);
            dos.close(f.sourceHandle);
            writeErrorMessage(p, w.ax);
            return Outcome::end;
        }
        if (w.ax < f.bytesRead) {
            run.diskFull = true;
            dropTarget(p);  // the part written goes, an old file of its name stays
            noRoomMessage(p);
            return Outcome::kept;
        }
        if (f.bytesRead < Program::fileBufferSize) break;
    }
    if (p.settings.newCopyDate != 1) dos.setFileTime(f.targetHandle, f.fileTime, f.fileDate);
    // A move gives the source up only for a copy that is on the disk and closed without error.
    DosResult committed = f.moving ? dos.commit(f.targetHandle) : DosResult{};
    DosResult closed = dos.close(f.targetHandle);
    dos.close(f.sourceHandle);
    if (!committed.ok() || !closed.ok()) {
        writeErrorMessage(p, committed.ok() ? closed.ax : committed.ax);
        return Outcome::end;
    }
    if (f.moving) {
        run.list = ListChange::changed;
        // A source that changed while it was copied (another program wrote to it, or put
        // another file in its place) is not what the copy holds: both stay.
        Dos::FileState now;
        if (!dos.stateOf(p.fileList.nameBuffer, now).ok() || !(now == source)) return Outcome::kept;
        dos.remove(p.fileList.nameBuffer);  // a read-only source stays, unreported
    }
    return Outcome::done;
}

// One marked entry: its name is in nameBuffer and behind the target directory. `run` tells
// whether the list changed and whether the last file handled found the disk full.
Outcome copyEntry(Program& p, CopyResult& run) {
    Dos& dos = p.m.dos();
    FileOpsState& f = p.fileOps;
    keepHostName(p);
    showProgress(p);

    DosResult opened = dos.open(p.fileList.nameBuffer, openForReading);
    if (!opened.ok()) return readErrorQuestion(p, opened.ax) == ReadAnswer::next ? Outcome::dropped : Outcome::end;
    f.sourceHandle = opened.ax;
    // As it was opened: a move deletes it only if it is still so once copied.
    Dos::FileState source;
    if (!dos.stateOf(f.sourceHandle, source).ok()) source = {};

    uint16_t attributes = 0;
    const bool exists = dos.getAttributes(f.targetPath, attributes).ok();
    if (exists) {
        // The file itself under another name (a hard link, a linked directory): nothing to do.
        if (targetIsSource(p)) {
            dos.close(f.sourceHandle);
            clearWindow(p);  // the message is shorter than the progress line under it
            cannotCopyToItself(p);
            return Outcome::kept;
        }
        uint8_t answer = overwriteQuestion(p);
        if (answer != 'Y') {
            dos.close(f.sourceHandle);
            return answer == 'N' ? Outcome::kept : Outcome::end;
        }
    }
    // A move within one host file system renames the file: nothing to copy, no room needed,
    // its date, permissions and links stay. Where it cannot (another file system, a read-only
    // source), the move is a copy and a delete.
    if (f.moving && dos.moveFile(p.fileList.nameBuffer, f.targetPath).ok()) {
        dos.close(f.sourceHandle);
        run.list = ListChange::changed;
        run.diskFull = false;  // it tells of the last file handled
        return Outcome::done;
    }
    if (exists) {
        uint32_t size = sourceSize(p);
        driveFreeSpace(p, f.targetDrive);
        if (size > p.fileList.freeBytes) {
            dos.close(f.sourceHandle);
            noRoomMessage(p);
            return Outcome::kept;
        }
    }

    dos.getFileTime(f.sourceHandle, f.fileTime, f.fileDate);
    DosResult created = dos.create(f.targetPath, normalAttributes);
    if (!created.ok()) {
        dos.close(f.sourceHandle);
        writeErrorMessage(p, created.ax);
        return Outcome::end;
    }
    f.targetHandle = created.ax;
    run.diskFull = false;  // it tells of the last file handled
    // The source's permission bits: a copy takes them less the creation mask, and over an old
    // file keeps the old file's (as cp does); a moved file keeps them exactly.
    if (f.moving || !exists) dos.takeModeOf(f.sourceHandle, f.targetHandle, f.moving);
    return copyData(p, source, run);
}

// Every cell back in its mark's colour, the progress line away, the list cursor where it was.
void endRun(Program& p, uint8_t row, uint8_t col) {
    for (uint8_t r = fileTable::firstRow; r <= fileTable::lastRow; ++r) {
        for (uint8_t c = 0; c <= 79; ++c) {
            uint16_t cell = biosCellAt(p, r, c);
            biosWriteCell(p, r, c, charOfCell(cell), p.settings.normalColour);
        }
        for (uint8_t c = fileTable::firstCol; c <= fileTable::lastCol; c = uint8_t(c + fileTable::cellWidth)) {
            gotoCell(p, r, c);
            paintCell(p, p.settings.normalColour);
        }
    }
    closeWindow(p);
    p.fileList.visibleWalk = 0;
    gotoCell(p, row, col);
    p.fileList.listRow = row;
    p.fileList.listCol = col;
    paintCell(p, p.settings.cursorColour);
    drawListFrame(p);
}

}  // namespace

CopyResult copyMoveFiles(Program& p, CopyKind kind) {
    FileListState& fl = p.fileList;
    FileOpsState& f = p.fileOps;
    f.moving = kind == CopyKind::move;
    CopyResult run;
    if (!askTargetPath(p)) return run;

    const uint8_t row = fl.listRow, col = fl.listCol;
    setWindow(p, 1, 1, 78, 3);
    p.screen.textAttr = p.settings.hiliteColour;
    openWindow(p);
    if (targetIsListedDirectory(p)) {
        cannotCopyToItself(p);
        endRun(p, row, col);
        return run;
    }
    gotoCell(p, row, col);
    paintCell(p, p.settings.normalColour);
    gotoCell(p, fileTable::firstRow, fileTable::firstCol);
    fl.visibleWalk = 1;
    fl.walkEnded = 0;
    for (;;) {
        if (!findNextMarked(p, f.targetPath + f.targetNameAt)) break;
        uint16_t key = 0;
        if (takeKey(p, key) && charOf(key) == key::chr::esc) break;
        const uint8_t cellRow = fl.listRow, cellCol = fl.listCol;
        Outcome outcome = copyEntry(p, run);
        if (outcome == Outcome::end) break;
        gotoCell(p, cellRow, cellCol);
        if (outcome != Outcome::kept) toggleMark(p);
        paintCell(p, p.settings.normalColour);
        cellRight(p);
        if (fl.endReached) break;
    }
    endRun(p, row, col);
    return run;
}

}  // namespace qm
