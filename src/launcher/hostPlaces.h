#pragma once
// Where things are on the host: the drive and DOS directory that the working directory maps to,
// the user's configuration and data directories, and the default printer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace qm {

// The longest DOS path of a current directory: function 47h's 64-byte buffer holds 63
// characters after the leading backslash and the terminating NUL.
constexpr size_t maxDosDirectory = 63;

// The mapped drive whose root holds `hostDir` (both absolute); the longest root wins.
const DriveMapping* driveHolding(const std::vector<DriveMapping>& drives, const std::string& hostDir);

// $XDG_CONFIG_HOME or ~/.config, $XDG_DATA_HOME or ~/.local/share (relative values are ignored,
// as the XDG rules say).
std::string configHome();
std::string dataHome();
// Creates `dir` and its missing parents (mode 0700 for new ones); true when it is a directory,
// else false with errno saying why.
bool makeDirectories(const std::string& dir);

// The printer when none was given: the first writable of /dev/usb/lp0 and /dev/lp0, else
// "pdf:", the virtual printer writing into printoutDirectory().
std::string defaultPrinter();
// The user's data directory for printouts (~/.local/share/quillmate), created when missing;
// none, with the reason in `error`, when it cannot be.
std::optional<std::string> printoutDirectory(std::string& error);

// A host directory holds a file whose name folds to `upperName` ("AUTOEXEC.BAT").
bool hasFileFolded(const std::string& hostDir, std::string_view upperName);

}  // namespace qm
