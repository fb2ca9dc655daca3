/*
 * Fails as soon as a changed field or padding alters SettingsBlock's size.
 */
#include <gtest/gtest.h>

#include "frame/settingsBlock.h"

TEST(Build, SettingsBlockIs198Bytes) { EXPECT_EQ(sizeof(qm::SettingsBlock), 198u); }
