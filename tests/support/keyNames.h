#pragma once
// Keys by name, as the tests press them: the BIOS keyboard word for "F1", "Shift-F3", "Ctrl-F10",
// "Alt-C", "PgDn", ... (machine/bios/keyCodes.h holds the words themselves).
#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::test {

// The word of a key by name: "F1", "Shift-F3", "Ctrl-F10", "Alt-C", "Ctrl-P", "Alt-1", "PgDn",
// "Ctrl-PgUp", "Enter", "Esc", "Up", "Left", "Home", "Backspace", "Tab", "Space", and single
// characters such as "a", "A", "1", "?" (the key that types it). Modifier and key names are
// case-insensitive ("ctrl+p" works too); a single character is taken as it stands.
std::optional<uint16_t> biosKeyFromName(std::string_view name);

}  // namespace qm::test
