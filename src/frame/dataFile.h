#pragma once
// The data directory named in AUTOEXEC.BAT and the data file that holds the SettingsBlock.

namespace qm {

struct Program;

// Reads \AUTOEXEC.BAT of the current drive and sets dataPath and, for a value with a drive
// letter, dataDrive. Beeps when the file cannot be opened or closed.
void locateDataDirectory(Program& p);
// "quil5.mon" on the monochrome adapter, "quil5.dat" otherwise.
const char* dataFileName(const Program& p);
// Select dataDrive (the start drive when DOS calls it invalid) and change to dataPath;
// each failure beeps.
void enterDataDirectory(Program& p);
// Back to the start drive and its start directory.
void returnToStartDirectory(Program& p);
void loadSettings(Program& p);
void saveSettings(Program& p);

}  // namespace qm
