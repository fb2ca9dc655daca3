// The Dir menu (menu 6 of the ring): enter the directory entry under the list cursor, or ask
// for a path when the cursor stands on anything else.
#include <cstring>

#include "screen/cellIo.h"
#include "filelist/driveServices.h"
#include "filelist/fileList.h"
#include "program/program.h"
#include "machine/machine.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

constexpr uint8_t promptColour = 0x07;  // grey on black
constexpr uint8_t pathCapacity = 70;

// Appends an entry name of at most 12 characters (the name field need not end in a NUL).
void appendName(char* path, const char* name) {
    size_t at = std::strlen(path), length = strnlen(name, 12);
    std::memcpy(path + at, name, length);
    path[at + length] = 0;
}

// The path that enters the directory entry `name` from the current directory: "." leads to
// the root, ".." one level up, anything else one level down.
void entryPath(Program& p, const char* name, char* path) {
    char current[64];
    readCurrentDirectory(p, current);
    if (name[0] == '.' && name[1] != '.') {
        std::strcpy(path, "\\.");
    } else if (name[0] == '.' && name[1] == '.') {
        path[0] = '\\';
        std::strcpy(path + 1, current);
        char* cut = std::strrchr(path, '\\');
        // The parent of a first-level directory is the root: the cut leaves the lone "\".
        cut[cut == path ? 1 : 0] = 0;
    } else if (current[0]) {
        path[0] = '\\';
        std::strcpy(path + 1, current);
        std::strcat(path, "\\");
        appendName(path, name);
    } else {
        path[0] = '\\';
        path[1] = 0;
        appendName(path, name);
    }
}

// The typed text as a path from the root of the current drive: a leading backslash when it
// has none, and no trailing one unless it is the root itself.
void normalisePath(const uint8_t* text, unsigned length, char* path) {
    unsigned at = 0;
    if (length == 0 || text[0] != '\\') path[at++] = '\\';
    std::memcpy(path + at, text, length);
    at += length;
    if (at > 1 && path[at - 1] == '\\') --at;
    path[at] = 0;
}

// The prompt for a path, in its own window at the foot of the screen.
void askForPath(Program& p) {
    ScreenState& s = p.screen;
    setWindow(p, 0, 20, 79, 23);
    s.textAttr = p.settings.hiliteColour;
    openWindow(p);
    drawFrame(p);
    mouseHide(p);
    writePlain(p, 21, 1, "  Enter new path: ", p.settings.hiliteColour);
    p.m.videoScrollUp(0, promptColour, 22, 1, 22, pathCapacity);
    mouseShow(p);
    setWindow(p, 0, 0, 79, 24);
    s.textAttr = promptColour;
    gotoCell(p, 22, 1);
    setHardwareCursor(p);
    showCursor(p);
    flushKeyboard(p);

    const uint16_t key = waitForKey(p);
    bool changed = false;
    if (charOf(key) == key::chr::esc) {
        flushKeyboard(p);
    } else {
        uint8_t buffer[2 + pathCapacity + 2] = {pathCapacity};
        lineInput(p, buffer);  // the waiting key is its first
        uint8_t result = buffer[1];
        if (result == lineInputEscaped) {
            flushKeyboard(p);  // Esc: keys typed after it go with it
        } else if (result == 0) {
            beep(p);
        } else {
            char path[1 + pathCapacity + 1];
            normalisePath(buffer + 2, result, path);
            hideCursor(p);
            changed = changeDirectory(p, path);
        }
    }
    hideCursor(p);
    // A new directory starts from its first page.
    if (changed) p.fileList.endHits = 0;
    closeWindow(p);
}

// Item 1: the entry under the cursor (named in nameBuffer by the command loop) when it is a
// plain directory, else the path prompt.
void directoryChange(Program& p) {
    FileListState& fl = p.fileList;
    restoreListCursor(p);
    if (isPlainDirectory(p, fl.nameBuffer)) {
        char path[1 + 64 + 1 + 12 + 1];
        entryPath(p, fl.nameBuffer, path);
        if (changeDirectory(p, path)) fl.endHits = 0;
    } else {
        askForPath(p);
    }
}

// The change runs before the menu closes, whatever its outcome; the list is read again after.
AfterItem changeDirItem(Program& p) {
    uint8_t row = p.screen.cursorRow, col = p.screen.cursorCol;
    uint8_t left = p.screen.winLeft, top = p.screen.winTop, right = p.screen.winRight, bottom = p.screen.winBottom;
    directoryChange(p);
    setWindow(p, left, top, right, bottom);
    gotoCell(p, row, col);
    return AfterItem::closes;
}

const MenuItem dirItems[] = {
    {.label = "[D] change Dir", .letter = 'D', .action = changeDirItem},
    {.label = "[Esc] Abort"},
};

const PopupMenu dirPopup{.number = menuNumber::dir,
                         .left = 45,
                         .top = 4,
                         .right = 70,
                         .bottom = 10,
                         .tabCol = 48,
                         .tab = "\xbc     \xc8",
                         .textCol = 48,
                         .firstItemRow = 6,
                         .items = dirItems,
                         .areaLeft = 360,
                         .areaRight = 560,
                         .areaTop = 48,
                         .areaBottom = 64};

}  // namespace

ListChange dirMenu(Program& p) { return runPopup(p, dirPopup) == 1 ? ListChange::changed : ListChange::none; }

}  // namespace qm
