#pragma once
// The single-line IBM character that stands for each class of line-drawing characters 0 to 10
// of userBoxChars (class 11 is every other character from 7Fh up): top-left, top-right,
// bottom-left and bottom-right corners, cross, vertical and horizontal lines, tees opening
// right, left, down and up.
#include <cstdint>

namespace qm::boxClass {

constexpr int lineClasses = 11;
constexpr int other = 11;
constexpr int count = 12;
inline constexpr uint8_t representative[lineClasses] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC5, 0xB3,
                                                        0xC4, 0xC3, 0xB4, 0xC2, 0xC1};

}  // namespace qm::boxClass
