#include "ops/color/gray_level_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Every color, in rows of 256 pixels (one per red and green, blue running),
// each of which the vector path takes whole where the processor has it: of
// such a row at most one pixel has a whole level.
TEST(GrayLevelRows, EqualsTheFormulaForEveryColor) {
    const GrayLevelRows rows;
    std::vector<uint8_t> bgr(3 * 256), gray(256);
    int mismatches = 0;
    for (int red = 0; red < 256; ++red)
        for (int green = 0; green < 256; ++green) {
            for (int blue = 0; blue < 256; ++blue) {
                bgr[3 * blue] = uint8_t(blue);
                bgr[3 * blue + 1] = uint8_t(green);
                bgr[3 * blue + 2] = uint8_t(red);
            }
            rows(bgr.data(), gray.data(), 256);
            for (int blue = 0; blue < 256; ++blue)
                if (gray[blue] != GrayLevel(uint8_t(red), uint8_t(green), uint8_t(blue)) && ++mismatches <= 5)
                    ADD_FAILURE() << red << "," << green << "," << blue;
        }
    EXPECT_EQ(mismatches, 0);
}

// Widths around the vector chunk's: the pixels past the last whole chunk,
// and nothing written past the row.
TEST(GrayLevelRows, RowsOfAnyWidth) {
    const GrayLevelRows rows;
    for (int32_t width : {0, 1, 31, 32, 33, 63, 64, 65, 100}) {
        std::vector<uint8_t> bgr(3 * size_t(width));
        uint32_t state = 12345;
        for (uint8_t& byte : bgr) byte = uint8_t((state = state * 1664525 + 1013904223) >> 24);
        // An exception (the pure gray 59 becomes 58) at the first and the last pixel.
        for (int32_t x : {0, width - 1})
            if (x >= 0 && x < width)
                bgr[3 * size_t(x)] = bgr[3 * size_t(x) + 1] = bgr[3 * size_t(x) + 2] = 59;
        std::vector<uint8_t> gray(size_t(width) + 1, 0xA5);
        rows(bgr.data(), gray.data(), width);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = &bgr[3 * size_t(x)];
            EXPECT_EQ(gray[size_t(x)], GrayLevel(pixel[2], pixel[1], pixel[0])) << width << " " << x;
        }
        EXPECT_EQ(gray[size_t(width)], 0xA5) << width;
    }
}

// A gray picture stored as true color: a whole level at every pixel, the
// nine exceptions among them, every chunk done again by the doubles.
TEST(GrayLevelRows, RowsOfPureGrays) {
    const GrayLevelRows rows;
    constexpr int32_t kWidth = 2000;
    std::vector<uint8_t> bgr(3 * kWidth), gray(kWidth);
    for (int32_t x = 0; x < kWidth; ++x) std::fill_n(&bgr[3 * size_t(x)], 3, uint8_t(x * 7 % 256));
    rows(bgr.data(), gray.data(), kWidth);
    for (int32_t x = 0; x < kWidth; ++x) {
        const uint8_t v = uint8_t(x * 7 % 256);
        ASSERT_EQ(gray[size_t(x)], GrayLevel(v, v, v)) << x;
    }
}

}  // namespace
