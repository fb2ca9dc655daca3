#pragma once
// Directories of names like a user's tree, made with a fixed seed so every run lists the same
// ones: mixed lengths, about a quarter longer than 8.3 (words with spaces, dashes, capitals,
// some non-ASCII letters in UTF-8, long extensions), many of those sharing their first six
// letters so that their 8.3 aliases collide, and the rest short names in either case.
#include <filesystem>
#include <string>
#include <vector>

namespace qm::bench {

// `count` distinct host names; the same count always gives the same names.
std::vector<std::string> realisticNames(size_t count);
// Creates `dir` holding one small file under each of realisticNames(count).
void makeRealisticDirectory(const std::filesystem::path& dir, size_t count);

}  // namespace qm::bench
