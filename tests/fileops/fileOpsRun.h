#pragma once
// Shared by the copy, move and delete tests: a program listing C:\WORK with its settings in
// C:\DATA, marking by name, and the File menu's commands.
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "faults/faultRun.h"
#include "support/frameRun.h"
#include "support/modeFor.h"

namespace qm::test {

namespace fs = std::filesystem;

// C: (and `drives`), the list showing \WORK, the data file in \DATA so it is not listed.
inline TestMachineOptions workOptions(std::vector<char> drives = {'C'}) {
    TestMachineOptions o;
    o.drives = std::move(drives);
    o.startDir = "\\WORK";
    o.virtualAutoexec = "SET QUILDATA=C:\\DATA\r\n";
    return o;
}

// Settings the program starts with, through its data file.
template <class Change>
void startWithSettings(TestMachine& t, Change change) {
    SettingsBlock b = defaultSettings();
    change(b);
    t.writeFile("DATA/QUIL5.DAT", blockBytes(b));
    startList(t);
}

inline int cellIndexOf(const TestMachine& t, const std::string& name) {
    std::vector<std::string> names = pageNames(t);
    auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : int(at - names.begin());
}

inline bool isMarked(const TestMachine& t, const std::string& name) {
    int i = cellIndexOf(t, name);
    uint8_t m = i < 0 ? 0 : cellMark(t, cellRow(i), cellCol(i));
    return m == 0x11 || m == 0x1B;
}

inline void markNamed(TestMachine& t, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        int i = cellIndexOf(t, name);
        ASSERT_GE(i, 0) << name << " is not listed";
        cursorTo(t, i);
        t.press("space");
        ASSERT_TRUE(isMarked(t, name)) << name;
    }
}

// F, then C (copy) or M (move), the target typed; Enter is pressed unless `enter` is false.
inline void fileCommand(TestMachine& t, char letter, const std::string& target, bool enter = true) {
    t.press("f");
    t.type(std::string(1, letter));
    t.type(target);
    if (enter) t.press("enter");
}

// The modification time of a host file in whole seconds.
inline time_t mtimeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

inline void setMtime(const fs::path& path, time_t when) {
    struct timeval times[2] = {{when, 0}, {when, 0}};
    ::utimes(path.c_str(), times);
}

inline std::string bytes(size_t n, char seed = 'a') {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = char(seed + int(i * 7 % 23));
    return s;
}

// Every text that stood at (row, col) while the program paused (a message shown for a number
// of busy pauses, beeps), each change once; watched while this lives.
struct PauseWatch {
    TestMachine& t;
    std::vector<std::string> seen;
    PauseWatch(TestMachine& machine, int row, int col, int length) : t(machine) {
        t.duringSpins([this, row, col, length](uint32_t) {
            std::string now = textAt(t, row, col, length);
            if (seen.empty() || seen.back() != now) seen.push_back(now);
        });
    }
    ~PauseWatch() { t.duringSpins({}); }
    PauseWatch(const PauseWatch&) = delete;
    PauseWatch& operator=(const PauseWatch&) = delete;
};

inline bool wasSeen(const PauseWatch& watch, const std::string& text) {
    return std::find(watch.seen.begin(), watch.seen.end(), text) != watch.seen.end();
}

}  // namespace qm::test
