// What every pop-up of the menu ring shares: the selection bar, the menu hit test, and the
// life of a menu from opening (window, frame, tab, items, pointer area) through its keys and
// clicks to closing.
#include "program/program.h"
#include "machine/machine.h"
#include "screen/input.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/mouse.h"
#include "screen/screenOutput.h"

namespace qm {

namespace {

uint8_t itemRow(const PopupMenu& m, uint8_t item) { return uint8_t(m.firstItemRow + 2 * (item - 1)); }

// The item whose bracketed letter is `ch`, or 0.
uint8_t itemForLetter(const PopupMenu& m, uint8_t ch) {
    for (size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].letter && m.items[i].letter == ch) return uint8_t(i + 1);
    return 0;
}

uint8_t itemCount(const PopupMenu& m) { return uint8_t(m.items.size()); }

void setPointerArea(Program& p, const PopupMenu& m) {
    MouseState& ms = p.mouse;
    ms.limitLeft = m.areaLeft;
    ms.limitRight = m.areaRight;
    ms.limitTop = m.areaTop;
    ms.limitBottom = m.areaBottom;
    mouseSetArea(p);
}

// After an action that may have shown a screen of its own: the menu's window and pointer
// area in force again.
void backInMenu(Program& p, const PopupMenu& m) {
    setWindow(p, m.left, m.top, m.right, m.bottom);
    const MouseState& ms = p.mouse;
    if (ms.limitLeft != m.areaLeft || ms.limitRight != m.areaRight || ms.limitTop != m.areaTop ||
        ms.limitBottom != m.areaBottom)
        setPointerArea(p, m);
}

// What one key or click did to the menu: nothing that closes it (stays), closed it without an
// item's action (Esc, the abort item, a hop), or closed it by the action of an item.
constexpr uint8_t stays = 0;

uint8_t closedUnless(bool closes) { return closes ? closeMenu : stays; }

uint8_t actOn(Program& p, const PopupMenu& m, uint8_t item) {
    if (item == 0) return stays;
    if (item > itemCount(m) || !m.items[item - 1].action) return closeMenu;  // "[Esc] Abort"
    if (m.items[item - 1].action(p) == AfterItem::closes) return item;
    backInMenu(p, m);
    return stays;
}

// A hook's answer for a click: closed, or an item to act on.
uint8_t clickAnswer(Program& p, const PopupMenu& m) {
    uint8_t answer = m.click(p);
    if (answer == closeMenu || answer == closeChosen) return answer;
    return actOn(p, m, answer);
}

// A left click, taken after its release.
uint8_t leftClick(Program& p, const PopupMenu& m) {
    mouseWaitRelease(p);
    if (m.click) return clickAnswer(p, m);
    switch (menuHitTest(p)) {
    case MenuHit::leftEdge: return closedUnless(hop(p, m.number, Side::left));
    case MenuHit::rightEdge: return closedUnless(hop(p, m.number, Side::right));
    case MenuHit::item: return actOn(p, m, p.menu.selectedItem);
    case MenuHit::miss: break;
    }
    return stays;
}

uint8_t keyAction(Program& p, const PopupMenu& m, uint16_t key) {
    if (m.ownKey) {
        uint8_t answer = m.ownKey(p, key);
        if (answer == closeMenu || answer == closeChosen) return answer;
        if (answer == keyTaken) {
            backInMenu(p, m);
            return stays;
        }
    }
    uint8_t ch = upcase(charOf(key));
    if (ch == key::chr::esc) return closeMenu;
    if (ch == key::chr::enter) return actOn(p, m, p.menu.selectedItem);
    if (isExtended(key)) {
        uint8_t item = p.menu.selectedItem;
        uint8_t scan = scanOf(key);
        if (hop(p, m.number, arrowSide(scan))) return closeMenu;
        switch (scan) {
        case key::scan::down:
            item = item >= itemCount(m) ? 1 : uint8_t(item + 1);
            selectItem(p, item, itemRow(m, item));
            return stays;
        case key::scan::up:
            item = item <= 1 ? itemCount(m) : uint8_t(item - 1);
            selectItem(p, item, itemRow(m, item));
            return stays;
        default: return stays;
        }
    }
    if (m.qCloses && ch == 'Q') return closeMenu;
    return actOn(p, m, itemForLetter(m, ch));
}

}  // namespace

AfterItem chooseItem(Program&) { return AfterItem::closes; }

Side arrowSide(uint8_t scan) {
    if (scan == key::scan::left) return Side::left;
    if (scan == key::scan::right) return Side::right;
    return Side::none;
}

Side edgeSide(const Program& p) {
    const MouseState& ms = p.mouse;
    if (ms.pointerX == ms.limitLeft) return Side::left;
    if (ms.pointerX == ms.limitRight) return Side::right;
    return Side::none;
}

Side columnSide(unsigned col, unsigned leftCol, unsigned rightCol) {
    if (col == leftCol) return Side::left;
    if (col == rightCol) return Side::right;
    return Side::none;
}

bool hop(Program& p, uint8_t menu, Side side) {
    if (side == Side::none) return false;
    p.cmd.nextMenu = side == Side::left ? menuNumber::leftOf(menu) : menuNumber::rightOf(menu);
    return true;
}

void paintRow(Program& p, uint8_t row, uint8_t attribute) {
    const ScreenState& s = p.screen;
    if (row <= 3 || row > 24) return;
    mouseHide(p);
    for (int col = s.winLeft + 1; col < s.winRight; ++col) {
        p.m.videoSetCursorPosition(row, uint8_t(col));
        uint16_t cell = p.m.videoReadCell();
        p.m.videoWriteCell(uint8_t(cell & 0xFF), attribute, 1);
    }
    mouseShow(p);
}

void selectItem(Program& p, uint8_t item, uint8_t row) {
    paintRow(p, p.menu.highlightRow, p.screen.barColour);
    paintRow(p, row, p.settings.hiliteColour);
    p.menu.highlightRow = row;
    p.menu.selectedItem = item;
}

MenuHit menuHitTest(Program& p) {
    const MouseState& ms = p.mouse;
    switch (edgeSide(p)) {
    case Side::left: return MenuHit::leftEdge;
    case Side::right: return MenuHit::rightEdge;
    case Side::none: break;
    }
    for (uint8_t k = 1; k <= 8; ++k) {
        if (ms.pointerY != ms.limitTop + 16 * (k - 1)) continue;
        selectItem(p, k, uint8_t(cellOf(ms.limitTop) + 2 * (k - 1)));
        return MenuHit::item;
    }
    return MenuHit::miss;
}

void openPopup(Program& p, const PopupMenu& m, uint8_t& savedRow, uint8_t& savedCol) {
    ScreenState& s = p.screen;
    p.cmd.nextMenu = m.number;
    savedRow = s.cursorRow;
    savedCol = s.cursorCol;

    mouseHide(p);
    setWindow(p, m.left, m.top, m.right, m.bottom);
    s.textAttr = s.barColour;
    openWindow(p);
    s.textAttr = p.settings.normalColour;
    drawFrame(p);
    s.transparentSpaces = 0;
    gotoCell(p, 4, m.tabCol);
    writeCoded(p, m.tab);  // opens the bar's cell into the window below

    s.textAttr = s.barColour;
    s.winLeft = m.textCol;  // the heading's line breaks return to it
    if (m.heading) {
        gotoCell(p, m.headingRow, m.textCol);
        writeCoded(p, m.heading);
    }
    for (uint8_t item = 1; item <= itemCount(m); ++item) {
        gotoCell(p, itemRow(m, item), m.textCol);
        writeCoded(p, m.items[item - 1].label);
    }
    setWindow(p, m.left, m.top, m.right, m.bottom);  // the selection bar spans its inside
    mouseShow(p);
}

void closePopup(Program& p, uint8_t savedRow, uint8_t savedCol) {
    closeWindow(p);
    setWindow(p, 0, 0, 79, 24);
    gotoCell(p, savedRow, savedCol);
    setHardwareCursor(p);
    mouseListArea(p);
}

uint8_t runPopup(Program& p, const PopupMenu& m) {
    uint8_t savedRow = 0, savedCol = 0;
    openPopup(p, m, savedRow, savedCol);

    setPointerArea(p, m);

    paintRow(p, m.firstItemRow, p.settings.hiliteColour);
    p.menu.highlightRow = m.firstItemRow;
    p.menu.selectedItem = 1;
    if (m.showState) m.showState(p, true);
    mouseWaitRelease(p);  // the click that opened the menu does not act in it

    MouseState& ms = p.mouse;
    uint8_t closedBy = stays;
    while (closedBy == stays) {
        Input input = nextInput(p);
        if (!input.click) {
            closedBy = keyAction(p, m, input.key);
        } else if (m.clickWhileHeld && ms.leftDown == 1) {
            closedBy = clickAnswer(p, m);
        } else if (ms.rightDown == 1) {
            mouseWaitRelease(p);
            closedBy = closeMenu;
        } else {
            closedBy = leftClick(p, m);
        }
        if (closedBy == stays && m.showState) m.showState(p, false);
    }
    closePopup(p, savedRow, savedCol);
    return closedBy == closeMenu ? 0 : closedBy;
}

}  // namespace qm
