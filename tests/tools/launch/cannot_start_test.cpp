// The box a user who started the workbench from the menu sees when it
// cannot start.
#include "tools/launch/cannot_start.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_user.h"

namespace {

TEST(ShowCannotStart, AWarningBoxOfTheWorkbenchWithTheReason) {
    const ScriptedUser user;
    ShowCannotStart("\"/home/u/Color Operation\" is a file, not a folder.");
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].Text, "\"/home/u/Color Operation\" is a file, not a folder.");
    EXPECT_EQ(user.MessageBoxes()[0].Caption, "Color Operation");
    EXPECT_TRUE(user.MessageBoxes()[0].WarningIcon);
}

}  // namespace
