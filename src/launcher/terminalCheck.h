#pragma once
// Whether the terminal can be driven: the screen is drawn by placing the cursor, so a terminal
// that cannot place it (TERM unset, "dumb", a printing terminal) would only scroll garbage.
#include <optional>
#include <string>

namespace qm {

// The one-line reason to refuse the terminal named `term` (TERM's value, null when unset), or
// none when it can be driven. terminfo answers for the names it knows; a name it does not know
// is let through, since xterm-like terminals with entries missing on this host work.
std::optional<std::string> terminalRefusal(const char* term);

}  // namespace qm
