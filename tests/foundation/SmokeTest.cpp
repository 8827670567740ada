/*
 * Proves the tests link against the platform core with one CString concatenation.
 */
#include <gtest/gtest.h>

#include "CString.h"

TEST(Foundation, LinksAgainstPlatformCore) { EXPECT_EQ(CString("a") + "b", "ab"); }
