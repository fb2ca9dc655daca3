#pragma once
// The menu bar's ring of nine pop-up menus and the behaviour they share. Each menu returns
// what was chosen when it closes; the neighbour it was left towards stays in the command
// state's nextMenu, which the ring walk reads. The menus themselves belong to their
// subsystems: View to the viewer, Print and Redirect to print, File to fileops, Drive and Dir
// to the file list, Set and Help to setup, the quit dialog (9) to the frame.
#include <cstdint>
#include <span>

namespace qm {

struct Program;

// The places of the menus in the ring; the bar wraps around (1's left neighbour is 9).
namespace menuNumber {
constexpr uint8_t view = 1, print = 2, file = 3, redirect = 4, drive = 5, dir = 6, set = 7, help = 8, quit = 9;
constexpr uint8_t leftOf(uint8_t n) { return n == 1 ? 9 : uint8_t(n - 1); }
constexpr uint8_t rightOf(uint8_t n) { return n == 9 ? 1 : uint8_t(n + 1); }
}  // namespace menuNumber

// Leaving a menu sideways: the side of the ring a key or the pointer asks for, and the hop that
// names the neighbour on that side in nextMenu.
enum class Side : uint8_t { none, left, right };
Side arrowSide(uint8_t scan);     // the Left and Right arrows' scan codes
Side edgeSide(const Program& p);  // the pointer on the pointer area's left or right limit
Side columnSide(unsigned col, unsigned leftCol, unsigned rightCol);  // a menu's frame columns
// Sets nextMenu to the neighbour of `menu` on `side`; false (nothing set) for Side::none.
bool hop(Program& p, uint8_t menu, Side side);

// Repaints one row of the current window's inside (inner left column up to, not including,
// the right frame column) with `attribute`, keeping the characters. Rows 0 to 3 are never
// painted.
void paintRow(Program& p, uint8_t row, uint8_t attribute);
// The selection bar from highlightRow to `row`; `item` becomes selectedItem.
void selectItem(Program& p, uint8_t item, uint8_t row);

enum class MenuHit { miss, leftEdge, rightEdge, item };
// The menu hit test after a left click and its release: the pointer on the area's left or
// right limit, or on an item row (every second row from the area's top), which it selects.
MenuHit menuHitTest(Program& p);

// What an item's action leaves its menu in.
enum class AfterItem : uint8_t { stays, closes };

// One item of a pop-up, one row of its table: the text on its row, the bracketed letter that
// acts on it, and what it does. An item without an action closes the menu with nothing chosen
// ("[Esc] Abort" and its kin, the last item of every menu).
struct MenuItem {
    const char* label;   // coded text, from the menu's text column
    uint8_t letter = 0;  // 0: no letter of its own
    AfterItem (*action)(Program& p) = nullptr;
};
// The action of an item that is the menu's answer: it closes the menu, and runPopup returns it.
AfterItem chooseItem(Program& p);

// One pop-up of the ring, as a table: where it stands, what it shows and its items. The common
// behaviour (open, select item 1, keys, mouse, hops, close) is runPopup's; the hooks are for
// menus with keys, clicks or fields of their own.
struct PopupMenu {
    uint8_t number;                    // place in the ring
    uint8_t left, top, right, bottom;  // the window, frame included
    uint8_t tabCol;                    // the tab on row 4 from this column
    const char* tab;
    uint8_t textCol;         // the left margin of the heading and the items
    uint8_t headingRow = 0;  // coded text above the items, from this row
    const char* heading = nullptr;
    uint8_t firstItemRow;  // items on every second row from here
    std::span<const MenuItem> items;
    uint16_t areaLeft, areaRight, areaTop, areaBottom;  // pointer area, pixels
    // A menu that tests the mouse itself: the item to act on for a left click (after its
    // release), 0 for nothing; it may set nextMenu and answer `closeMenu`, or make the menu's
    // choice itself and answer `closeChosen`.
    uint8_t (*click)(Program& p) = nullptr;
    // `click` takes the left button while it is held, before the right button is looked at, so
    // that holding it repeats (at the pace `click` keeps) instead of waiting for its release.
    bool clickWhileHeld = false;
    bool qCloses = false;  // Q closes as Esc does
    // A menu with keys of its own beyond its items' letters: asked first for every key;
    // answers `keyTaken`, `closeMenu`, `closeChosen`, or 0 to leave the key to the common
    // handling.
    uint8_t (*ownKey)(Program& p, uint16_t key) = nullptr;
    // Shows the settings a menu displays: all of them once it has opened (`opening`), and
    // what follows the selection bar after every key and click.
    void (*showState)(Program& p, bool opening) = nullptr;
};
constexpr uint8_t closeMenu = 0xFF;
constexpr uint8_t keyTaken = 0xFE;
constexpr uint8_t closeChosen = 0xFD;

// Opens the window of `menu` with its frame, tab and item text in barColour and remembers the
// screen cursor in `savedRow`, `savedCol`.
void openPopup(Program& p, const PopupMenu& menu, uint8_t& savedRow, uint8_t& savedCol);
// Restores the screen under the window, the cursor and the list's pointer area.
void closePopup(Program& p, uint8_t savedRow, uint8_t savedCol);
// The whole life of a common pop-up, from opening to closing: the item whose action closed it,
// `closeChosen` when a hook made the choice, or 0 when it closed without one (Esc, the abort
// item, the right button, a hop).
uint8_t runPopup(Program& p, const PopupMenu& menu);

}  // namespace qm
