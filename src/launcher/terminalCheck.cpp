#include "launcher/terminalCheck.h"

#include <unistd.h>

#include <cstring>

// After the standard headers: curses.h and term.h define macros with common names.
#include <curses.h>
#include <term.h>

namespace qm {

namespace {

// terminfo's answer: 1 it can place the cursor, 0 it cannot, -1 terminfo does not know `term`.
int placesCursor(const char* term) {
    int status = 0;
    // Reads the description only: nothing is sent to the terminal and its modes stay as they are.
    // A printing terminal fails with status 1; status 0 is a name not in the database, -1 no
    // database at all.
    const bool read = setupterm(term, STDOUT_FILENO, &status) == OK;
    int answer = -1;
    if (read) {
        const char* cup = tigetstr("cup");
        answer = cup && cup != reinterpret_cast<char*>(-1) && tigetflag("gn") <= 0 ? 1 : 0;
    } else if (status == 1) {
        answer = 0;
    }
    if (cur_term) del_curterm(cur_term);
    cur_term = nullptr;
    return answer;
}

}  // namespace

std::optional<std::string> terminalRefusal(const char* term) {
    if (!term || !*term) return std::string("TERM is not set; set it to the terminal's type, such as xterm");
    if (std::strcmp(term, "dumb") == 0 || placesCursor(term) == 0)
        return std::string("TERM=") + term + " names a terminal that cannot place the cursor";
    return std::nullopt;
}

}  // namespace qm
