#include "ops/color/gray_level.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(GrayLevel, WorkedExamples) {
    struct Case {
        uint8_t Red, Green, Blue, Gray;
    };
    for (Case c : {Case{255, 0, 0, 76},
                   {0, 255, 0, 149},
                   {0, 0, 255, 29},
                   {255, 255, 255, 255},
                   {0, 0, 0, 0},
                   {100, 150, 200, 140}})  // the last: s = 140.75, truncated
        EXPECT_EQ(GrayLevel(c.Red, c.Green, c.Blue), c.Gray)
            << int(c.Red) << "," << int(c.Green) << "," << int(c.Blue);
}

// The double roundings put nine pure grays just below their level; rounding s
// to float, a fused multiply-add or another order of the terms moves some.
TEST(GrayLevel, PureGraysKeepTheirLevelButNine) {
    const std::set<int> darker = {59, 63, 118, 126, 223, 236, 239, 249, 252};
    for (int v = 0; v < 256; ++v) {
        const uint8_t g = uint8_t(v);
        EXPECT_EQ(GrayLevel(g, g, g), darker.count(v) ? v - 1 : v) << v;
    }
}

TEST(GrayLevelTable, EqualsTheFormulaForEveryColor) {
    const GrayLevelTable table;
    int mismatches = 0;
    for (int red = 0; red < 256; ++red)
        for (int green = 0; green < 256; ++green)
            for (int blue = 0; blue < 256; ++blue) {
                const uint8_t r = uint8_t(red), g = uint8_t(green), b = uint8_t(blue);
                if (table(r, g, b) != GrayLevel(r, g, b) && ++mismatches <= 5)
                    ADD_FAILURE() << red << "," << green << "," << blue;
            }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
