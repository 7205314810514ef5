#include "ops/color/gray_level_rows.h"

#include "ops/color/gray_level_vectors.h"

namespace {

#if COLOROP_AVX2_LOOPS

// The whole chunks of a row; returns how many pixels they took. A chunk
// with a whole level in it (about one in thirty of a photo's, every one of a
// gray picture stored as true color) is done again by the doubles.
COLOROP_PIXEL_VECTORS int32_t ConvertChunks(const uint8_t* bgr, uint8_t* gray, int32_t width) {
    int32_t x = 0;
    for (; x + kLevelChunk <= width; x += kLevelChunk, bgr += 3 * kLevelChunk, gray += kLevelChunk) {
        // The whole levels tested as they come, not put in pixel order first.
        const LevelsOf16 first = ThousandthsOf16(bgr), second = ThousandthsOf16(bgr + 48);
        const __m256i whole = _mm256_or_si256(first.Whole, second.Whole);
        const __m256i levels = _mm256_testz_si256(whole, whole)
                                   ? InPixelOrder(_mm256_packus_epi16(first.Levels, second.Levels))
                                   : ExactLevelsOf32(bgr);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(gray), levels);
    }
    return x;
}

#endif

}  // namespace

GrayLevelRows::GrayLevelRows() : vectors_(HasPixelVectors()) {}

void GrayLevelRows::operator()(const uint8_t* bgr, uint8_t* gray, int32_t width) const {
    int32_t x = 0;
#if COLOROP_AVX2_LOOPS
    if (vectors_) x = ConvertChunks(bgr, gray, width);
#endif
    for (bgr += 3 * x; x < width; ++x, bgr += 3) gray[x] = table_(bgr[2], bgr[1], bgr[0]);
}
