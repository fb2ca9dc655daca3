#pragma once
// The settings folder the launcher gives the program when C: is the whole host and the root of
// the start drive (where the program reads AUTOEXEC.BAT) holds none: the program is shown an
// AUTOEXEC.BAT of the launcher's own there, whose QUILDATA names a drive mapped to the folder,
// so that its DOS path is a drive root ("D:\") however deep the folder lies on the host.
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace qm {

struct SettingsFolder {
    std::optional<DriveMapping> drive;    // to add to the machine's drives
    std::optional<std::string> autoexec;  // the AUTOEXEC.BAT text to show; none: the host's own
    std::string scratch;  // a temporary folder standing in for one that cannot be made; removed after the run
    std::string notice;   // said once after the run, when the settings could not be kept as usual
};

// Picks the drive for `folder` (created when missing) beside `drives`: the first free letter
// after the highest mapped one, else the highest free one. Nothing is supplied when C: is not
// the whole host or `startHasAutoexec` (the start drive's root holds an AUTOEXEC.BAT).
SettingsFolder settingsFolderFor(const std::vector<DriveMapping>& drives, const std::string& folder,
                                 bool startHasAutoexec);

// Removes the scratch folder, if any.
void removeScratch(const SettingsFolder& settings);

}  // namespace qm
