// The Set and Help menus of the menu ring.
#include "setup/setup.h"
#include "program/program.h"
#include "screen/menus.h"

namespace qm {

namespace {

// ---- Set (7): the default settings screen. After the colour setup the menu closes so that
// the whole screen is rebuilt in the new colours. ----

constexpr uint8_t setFirstRow = 6;

AfterItem settingsItem(Program& p) {
    if (defaultSettingsScreen(p) == ListChange::changed) return AfterItem::closes;
    selectItem(p, 1, setFirstRow);
    return AfterItem::stays;
}

const MenuItem setItems[] = {
    {.label = "[S]ettings ", .letter = 'S', .action = settingsItem},
    {.label = "[Esc] Abort"},
};

const PopupMenu setPopup{.number = menuNumber::set,
                         .left = 50,
                         .top = 4,
                         .right = 70,
                         .bottom = 10,
                         .tabCol = 54,
                         .tab = "\xbc      \xc8",
                         .textCol = 55,
                         .firstItemRow = setFirstRow,
                         .items = setItems,
                         .areaLeft = 400,
                         .areaRight = 560,
                         .areaTop = 48,
                         .areaBottom = 64};

// ---- Help (8): the main help screen and the three key screens; Q closes. After a screen
// the menu goes on with the selection unchanged. ----

AfterItem mainHelpItem(Program& p) {
    mainHelpScreen(p);
    return AfterItem::stays;
}

template <KeyScreen which>
AfterItem keyHelpItem(Program& p) {
    keyHelpScreen(p, which);
    return AfterItem::stays;
}

const MenuItem helpItems[] = {
    {.label = "[H]elp screen", .letter = 'H', .action = mainHelpItem},
    {.label = "[A]lt-keys", .letter = 'A', .action = keyHelpItem<KeyScreen::altKeys>},
    {.label = "[C]trl-keys", .letter = 'C', .action = keyHelpItem<KeyScreen::ctrlKeys>},
    {.label = "[M]ouse help", .letter = 'M', .action = keyHelpItem<KeyScreen::mouse>},
    {.label = "[Esc]  Abort"},
};

const PopupMenu helpPopup{.number = menuNumber::help,
                          .left = 54,
                          .top = 4,
                          .right = 79,
                          .bottom = 16,
                          .tabCol = 61,
                          .tab = "\xbc      \xc8",
                          .textCol = 60,
                          .firstItemRow = 6,
                          .items = helpItems,
                          .areaLeft = 432,
                          .areaRight = 632,
                          .areaTop = 48,
                          .areaBottom = 112,
                          .qCloses = true};

}  // namespace

// Only the colour setup closes the menu through its item.
ListChange setMenu(Program& p) { return runPopup(p, setPopup) == 1 ? ListChange::changed : ListChange::none; }
void helpMenu(Program& p) { runPopup(p, helpPopup); }

}  // namespace qm
