#pragma once
// Shared by the printing tests: Quillmate started with chosen settings (a data file in the
// start directory), on either build, with the file list showing.
#include <functional>
#include <string>

#include "support/frameRun.h"
#include "support/listRun.h"
#include "print/printRun.h"

namespace qm::test {

// Starts the build with the defaults changed by `change` and takes the title screen away.
inline void startWith(TestMachine& t, const std::function<void(SettingsBlock&)>& change = {},
                      Build build = Build::biosPrinter) {
    SettingsBlock b = defaultSettings();
    if (change) change(b);
    t.writeFile("quil5.dat", blockBytes(b));
    t.startQuillmate(build);
    t.press("space");
    t.settle();
}

// The cursor to the list cell of `name`, found in reading order from row 5, column 1.
inline bool cursorToName(TestMachine& t, const std::string& name) {
    t.press("Home");
    for (int i = 0; i < 114; ++i) {
        auto [row, col] = listCursor(t);
        if (cellName(t, row, col) == name) return true;
        if (cellName(t, row, col).empty()) return false;
        t.press("Right");
        if (listCursor(t) == std::pair{row, col}) return false;
    }
    return false;
}

// R opens the Redirect menu, R there asks for the job on the entry under the cursor.
inline void redirectTo(TestMachine& t, const std::string& output) {
    t.type("r");
    t.type("r");
    t.type(output);
    t.press("Enter");
}

inline bool redirectDialogOpen(const TestMachine& t) {
    return t.rowText(9).find(" Enter Filename to Redirect: ") != std::string::npos;
}

}  // namespace qm::test
