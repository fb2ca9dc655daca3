#pragma once
// Shared by the fault tests: the list's cells in reading order and what the information line
// says about the cell under the cursor.
#include <unistd.h>

#include <string>
#include <vector>

#include "support/listRun.h"

namespace qm::test {

// Cells are numbered in reading order, 0 = row 5, column 1.
inline int cellRow(int index) { return 5 + index / 6; }
inline int cellCol(int index) { return 1 + 13 * (index % 6); }

// The names of the page up to the first empty cell.
inline std::vector<std::string> pageNames(const TestMachine& t) {
    std::vector<std::string> names;
    for (int i = 0; i < 114; ++i) {
        std::string name = cellName(t, cellRow(i), cellCol(i));
        if (name.empty()) break;
        names.push_back(name);
    }
    return names;
}

// Home, then Right to the cell; each key starts a list pass that redraws the information line.
inline void cursorTo(TestMachine& t, int index) {
    t.press("Home");
    for (int i = 0; i < index; ++i) t.press("Right");
}

// Row 1's information display, columns 1 to 65.
inline std::string infoLine(const TestMachine& t) { return t.rowText(1).substr(1, 65); }

inline bool infoSaysInvalid(const TestMachine& t) {
    return infoLine(t).find("This is not a Valid Text File!") != std::string::npos;
}

// The size the information line shows for a file, or -1 when it shows none.
inline long infoSize(const TestMachine& t) {
    std::string row = t.rowText(1);
    if (row.substr(19, 10) != "FILE SIZE:") return -1;
    std::string digits;
    for (char c : row.substr(29, 8))
        if (c != ' ') digits += c;
    return digits.empty() ? 0 : std::stol(digits);
}

// The drive and path that the path bar shows ("C:\\", "C:\\SUB"), up to the frame's line.
inline std::string pathBar(const TestMachine& t) {
    std::string row = t.rowText(0), path;
    for (size_t col = 29; col < row.size() && uint8_t(row[col]) != 0xCD && uint8_t(row[col]) != 0xCB; ++col)
        path += row[col];
    return path;
}

// Enter on a directory opens the Dir menu for it; Enter there changes into it.
inline void enterDirectory(TestMachine& t, int index) {
    cursorTo(t, index);
    t.press("Enter");
    t.press("Enter");
}

// Permission bits do not stop root, so the cases that take a permission away cannot run as it.
#define QM_SKIP_AS_ROOT()                                                               \
    do {                                                                                \
        if (geteuid() == 0) GTEST_SKIP() << "running as root, who may read every file"; \
    } while (0)

}  // namespace qm::test
