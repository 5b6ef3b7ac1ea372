/*
 * Turns yes/no text into a bool and a bool into "Y" or "N"; unknown or empty text counts as no.
 */
#include "text/YesNo.h"

#include <gtest/gtest.h>

namespace {

TEST(YesNo, TextAndBack) {
    EXPECT_TRUE(YesNoToBool("yes"));
    EXPECT_TRUE(YesNoToBool("Y"));
    EXPECT_FALSE(YesNoToBool("No"));
    EXPECT_FALSE(YesNoToBool("n"));
    EXPECT_FALSE(YesNoToBool("x"));
    EXPECT_FALSE(YesNoToBool(""));
    EXPECT_EQ(BoolToYN(true), "Y");
    EXPECT_EQ(BoolToYN(false), "N");
}

} // namespace
