#include "ops/color/gray_level_rows.h"

#include <cstring>

#include "ops/color/vector_target.h"

namespace {

uint32_t Weighted(uint32_t red, uint32_t green, uint32_t blue) {
    return 299 * red + 587 * green + 114 * blue;
}

// q / 1000 for q up to 255,000: (q / 8) / 125 by a multiply and a shift, which
// is exact while q / 8 stays below 59,000.
uint32_t Thousandths(uint32_t q) { return ((q >> 3) * 33555) >> 22; }

// The blue that makes Weighted(red, green, blue) a multiple of 1000, or -1:
// 114 b = t (mod 1000) needs t even, and then 57 b = t / 2 (mod 500), where
// 193 is the inverse of 57.
int32_t BlueOfWholeLevel(uint32_t red, uint32_t green) {
    const uint32_t t = (1000 - Weighted(red, green, 0) % 1000) % 1000;
    const uint32_t blue = 193 * (t / 2) % 500;
    return t % 2 == 0 && blue <= 255 ? int32_t(blue) : -1;
}

constexpr int32_t kChunk = 32;

// Chunks holding a whole level take a scalar pass of lookups. A row whose
// chunks keep holding them (in a gray picture stored as true color every pixel
// is one) goes on by the product tables after this many, which are faster
// there.
constexpr int32_t kWholeChunksPerRow = 4;

// The whole chunks of a row, or its first ones; returns how many pixels they
// took. Plain loops over fixed-size local arrays, which the compiler turns
// into vector code.
COLOROP_PIXEL_VECTORS int32_t ConvertChunks(const uint8_t* bgr, uint8_t* gray, int32_t width,
                                            const uint32_t* shortOfQuotient) {
    int32_t x = 0;
    int32_t wholeChunks = 0;
    for (; x + kChunk <= width; x += kChunk, bgr += 3 * kChunk, gray += kChunk) {
        uint8_t levels[kChunk];
        uint32_t whole[kChunk];  // red * 256 + green where q is a multiple of 1000, else 0
        uint32_t anyWhole = 0;
        for (int32_t i = 0; i < kChunk; ++i) {
            const uint32_t blue = bgr[3 * i], green = bgr[3 * i + 1], red = bgr[3 * i + 2];
            const uint32_t q = Weighted(red, green, blue);
            const uint32_t level = Thousandths(q);
            levels[i] = uint8_t(level);
            whole[i] = q == level * 1000 ? red << 8 | green : 0;
            anyWhole |= whole[i];
        }
        // Black, the only whole level whose red and green make 0, is no exception.
        if (anyWhole != 0) {
            if (++wholeChunks > kWholeChunksPerRow) return x;
            for (int32_t i = 0; i < kChunk; ++i)
                levels[i] = uint8_t(levels[i] - ((shortOfQuotient[whole[i] >> 5] >> (whole[i] & 31)) & 1));
        }
        std::memcpy(gray, levels, kChunk);
    }
    return x;
}

}  // namespace

GrayLevelRows::GrayLevelRows() : vectors_(HasPixelVectors()) {
    for (uint32_t red = 0; red < 256; ++red)
        for (uint32_t green = 0; green < 256; ++green) {
            const int32_t blue = BlueOfWholeLevel(red, green);
            if (blue < 0) continue;
            const uint32_t q = Weighted(red, green, uint32_t(blue));
            if (GrayLevel(uint8_t(red), uint8_t(green), uint8_t(blue)) != q / 1000) {
                const uint32_t bit = red << 8 | green;
                shortOfQuotient_[bit >> 5] |= uint32_t(1) << (bit & 31);
            }
        }
}

void GrayLevelRows::operator()(const uint8_t* bgr, uint8_t* gray, int32_t width) const {
    const int32_t done = vectors_ ? ConvertChunks(bgr, gray, width, shortOfQuotient_.data()) : 0;
    bgr += 3 * done;
    for (int32_t x = done; x < width; ++x, bgr += 3) gray[x] = table_(bgr[2], bgr[1], bgr[0]);
}
