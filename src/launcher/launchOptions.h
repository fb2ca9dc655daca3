#pragma once
// The launcher's command line: the options that configure the machine (the program itself
// takes no arguments).
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace qm {

struct LaunchOptions {
    std::vector<DriveMapping> drives;    // as given, host directories made absolute
    std::optional<std::string> printer;  // --printer TARGET as given
    bool mono = false;
    bool mouse = true;
    bool help = false;
    bool version = false;
};

// Parses argv. On a mistake returns nothing and puts the message (without the program name)
// into `error`. Directories of --drive must exist; they are resolved to absolute paths.
std::optional<LaunchOptions> parseLaunchOptions(int argc, char** argv, std::string& error);

// The text of --help.
std::string launchUsage(const char* programName);

}  // namespace qm
