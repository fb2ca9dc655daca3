#pragma once
// The text viewer on the test machine: a file in C:\, the list started, the file viewed through
// the View menu; helpers that read the text area, the counter and the end notice back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program/settingsBlock.h"
#include "support/frameRun.h"
#include "support/listRun.h"
#include "support/testMachine.h"

namespace qm::test {

// "L0001 text..." lines, each ended by a line feed: line n names itself.
inline std::string numberedLines(int count, int from = 1) {
    std::string s;
    char line[16];
    for (int i = from; i < from + count; ++i) {
        std::snprintf(line, sizeof line, "L%04d", i);
        s += line;
        s += " text\n";
    }
    return s;
}

// The lines of a numbered text as a row shows them, trailing blanks cut.
inline std::string lineText(int n) {
    char line[16];
    std::snprintf(line, sizeof line, "L%04d text", n);
    return line;
}

inline std::string trimmed(std::string s) {
    for (char& c : s)
        if (c == 0) c = ' ';
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

inline std::string shownRow(const TestMachine& t, int row) { return trimmed(t.rowText(row)); }

// The line counter at row 24, columns 73 to 77; -1 when it shows no number.
inline int shownCounter(const TestMachine& t) {
    std::string digits = trimmed(t.rowText(24).substr(73, 5));
    size_t first = digits.find_first_not_of(' ');
    if (first == std::string::npos) return -1;
    digits = digits.substr(first);
    for (char c : digits)
        if (c < '0' || c > '9') return -1;
    return std::stoi(digits);
}

inline bool endNoticeShown(const TestMachine& t) { return t.rowText(23).substr(34, 14) == " END of FILE: "; }

// The number of the numbered line on `row`, or 0.
inline int lineOnRow(const TestMachine& t, int row) {
    std::string s = t.rowText(row);
    if (s[0] != 'L') return 0;
    return std::atoi(s.substr(1, 4).c_str());
}

inline const char* viewerBar() {
    return "[~Esc~~]            [~Page\xf9Up~] [\x18] [\x19] [~Page\xf9"
           "Dn~]    [~Home~] [~End~]";
}

// A data file with the default settings but for the mouse repeat speed.
inline std::string dataFileWithScrollSpeed(uint8_t speed) {
    SettingsBlock b = defaultSettings();
    b.mouseScrollSpeed = speed;
    return blockBytes(b);
}

// Writes `content` as A.TXT (the list's first file), starts the list and views it.
inline void viewFile(TestMachine& t, const std::string& content, const char* name = "A.TXT") {
    t.writeFile(name, content);
    startList(t);
    t.type("v");
    t.type("v");
}

}  // namespace qm::test
