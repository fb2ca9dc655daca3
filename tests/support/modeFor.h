#pragma once
// A host file's permission bits changed for a test and given back at the end of the scope, so
// that the rest of the test, and the test machine removing its drives, meet the file as it was.
#include <filesystem>
#include <system_error>
#include <utility>

namespace qm::test {

struct ModeFor {
    std::filesystem::path path;
    std::filesystem::perms before;
    ModeFor(std::filesystem::path p, std::filesystem::perms now)
        : path(std::move(p)), before(std::filesystem::status(path).permissions()) {
        std::filesystem::permissions(path, now);
    }
    ~ModeFor() {
        std::error_code ec;
        std::filesystem::permissions(path, before, ec);
    }
    ModeFor(const ModeFor&) = delete;
    ModeFor& operator=(const ModeFor&) = delete;
};

}  // namespace qm::test
