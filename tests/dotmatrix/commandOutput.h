#pragma once
// Runs a shell command for a test (poppler's tools, the CUPS clients) and takes what it printed.
#include <cstdio>
#include <string>

namespace qm::test {

// Standard output and error of `command`; its wait status in `status`.
inline std::string commandOutput(const std::string& command, int& status) {
    std::string out;
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

}  // namespace qm::test
