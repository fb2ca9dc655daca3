#pragma once
// The settings and job state a print pass runs with, set on a fresh Program just before the
// pass: shared by the print tests (tests/print/printRun.h) and the printing fuzz targets
// (fuzz/common/printSettings.h). The header is off unless a case switches it on, so that most
// streams hold only the text.
#include <cstdint>
#include <cstdio>
#include <string>

#include "program/program.h"

namespace qm::test {

struct PassSettings {
    Build build = Build::biosPrinter;
    std::string name = "TEXT.TXT";  // currentFileName
    uint8_t headerOff = 1;
    uint8_t printMode = 1;
    uint8_t imitateSkip = 0;
    uint8_t filterControls = 1;
    uint8_t lineNumbers = 0;
    uint8_t userBoxGraphics = 0;
    uint16_t startPage = 1;  // above 1: output suppressed until that page
    uint16_t lastPage = 0;
    bool pageRangeMode = false;
};

inline void applyPassSettings(Program& p, const PassSettings& s) {
    SettingsBlock& st = p.settings;
    st.headerOff = s.headerOff;
    st.printMode = s.printMode;
    st.imitateSkip = s.imitateSkip;
    st.filterControls = s.filterControls;
    st.lineNumbers = s.lineNumbers;
    st.userBoxGraphics = s.userBoxGraphics;
    PrintState& ps = p.print;
    std::snprintf(ps.currentFileName, sizeof ps.currentFileName, "%s", s.name.c_str());
    ps.startPage = s.startPage;
    ps.lastPage = s.lastPage;
    ps.suppressOutput = s.startPage > 1;
    p.cmd.pageRangeMode = s.pageRangeMode;
}

}  // namespace qm::test
