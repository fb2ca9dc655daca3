#pragma once
// Links as another user plants them: made, then given to nobody (which takes root), for the
// tests of the rule that such a link in a folder others may write is never followed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace qm::test {

constexpr uid_t nobodyUid = 65534;

// A link at `link` to `to`, owned by nobody.
inline void plantAsNobody(const std::filesystem::path& to, const std::filesystem::path& link) {
    std::filesystem::create_symlink(to, link);
    ASSERT_EQ(::lchown(link.c_str(), nobodyUid, nobodyUid), 0) << link;
}

}  // namespace qm::test
