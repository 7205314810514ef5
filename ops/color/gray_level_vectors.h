// GrayLevel's arithmetic for 32 pixels at a time in AVX2 vectors: q =
// 299 R + 587 G + 114 B by integer multiply-adds and q / 1000 by a
// multiply-shift, with the pixels whose q is a multiple of 1000 marked (there
// the double sum may fall just short of q / 1000), and GrayLevel's own double
// products and sums for those. Shared by the gray core and the inspector's
// count, so that both take a pixel's level from the same code.
#pragma once

#include "ops/color/gray_level.h"
#include "ops/color/vector_target.h"

#if COLOROP_AVX2_LOOPS

inline constexpr int32_t kLevelChunk = 32;

// One component of each of 8 pixels as 32-bit lanes, pixels 0-3 in the low
// half, 4-7 in the high half: offset 0 blue, 1 green, 2 red.
COLOROP_PIXEL_VECTORS inline __m256i ComponentOf8(__m256i bytes, char offset) {
    const char o = offset;
    return _mm256_shuffle_epi8(
        bytes, _mm256_setr_epi8(o, -1, -1, -1, char(o + 3), -1, -1, -1, char(o + 6), -1, -1, -1, char(o + 9),
                                -1, -1, -1, char(o + 4), -1, -1, -1, char(o + 7), -1, -1, -1, char(o + 10),
                                -1, -1, -1, char(o + 13), -1, -1, -1));
}

// q of 8 pixels, in ComponentOf8's lanes.
COLOROP_PIXEL_VECTORS inline __m256i WeightedOf8(const uint8_t* bgr) {
    const __m256i bytes = BytesOf8(bgr);
    // Blue and green as the two 16-bit halves of a lane, for one multiply-add.
    const __m256i blueGreen = _mm256_shuffle_epi8(
        bytes, _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1,  //
                                4, -1, 5, -1, 7, -1, 8, -1, 10, -1, 11, -1, 13, -1, 14, -1));
    return _mm256_add_epi32(_mm256_madd_epi16(blueGreen, _mm256_set1_epi32(587 << 16 | 114)),
                            _mm256_madd_epi16(ComponentOf8(bytes, 2), _mm256_set1_epi32(299)));
}

// GrayLevel of 4 pixels from their components, by its own double-precision
// products and sums in its order.
COLOROP_PIXEL_VECTORS inline __m128i ExactLevelsOf4(__m128i red, __m128i green, __m128i blue) {
    __m256d s = _mm256_mul_pd(_mm256_cvtepi32_pd(red), _mm256_set1_pd(kRedWeight));
    s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_cvtepi32_pd(blue), _mm256_set1_pd(kBlueWeight)));
    s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_cvtepi32_pd(green), _mm256_set1_pd(kGreenWeight)));
    return _mm256_cvttpd_epi32(s);
}

// GrayLevel of 8 pixels, in ComponentOf8's lanes.
COLOROP_PIXEL_VECTORS inline __m256i ExactLevelsOf8(const uint8_t* bgr) {
    const __m256i bytes = BytesOf8(bgr);
    const __m256i blue = ComponentOf8(bytes, 0), green = ComponentOf8(bytes, 1), red = ComponentOf8(bytes, 2);
    const __m128i low = ExactLevelsOf4(_mm256_castsi256_si128(red), _mm256_castsi256_si128(green),
                                       _mm256_castsi256_si128(blue));
    const __m128i high = ExactLevelsOf4(_mm256_extracti128_si256(red, 1), _mm256_extracti128_si256(green, 1),
                                        _mm256_extracti128_si256(blue, 1));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// 16-bit lanes of 16 pixels in the order pixels 0-3, 8-11 (low half), 4-7,
// 12-15 (high half).
struct LevelsOf16 {
    __m256i Levels;  // q / 1000
    __m256i Whole;   // all ones where q is a non-zero multiple of 1000
    __m256i Black;   // all ones where q is 0
};

// q / 8 fits 16 bits, and below 59,000 its quotient by 125 is
// (q / 8 * 33555) >> 22.
COLOROP_PIXEL_VECTORS inline LevelsOf16 ThousandthsOf16(const uint8_t* bgr) {
    const __m256i q0 = WeightedOf8(bgr), q1 = WeightedOf8(bgr + 24);
    const __m256i zero = _mm256_setzero_si256(), seven = _mm256_set1_epi32(7);
    const __m256i eighths = _mm256_packus_epi32(_mm256_srli_epi32(q0, 3), _mm256_srli_epi32(q1, 3));
    const __m256i byEight = _mm256_packs_epi32(_mm256_cmpeq_epi32(_mm256_and_si256(q0, seven), zero),
                                               _mm256_cmpeq_epi32(_mm256_and_si256(q1, seven), zero));
    const __m256i level = _mm256_srli_epi16(_mm256_mulhi_epu16(eighths, _mm256_set1_epi16(short(33555))), 6);
    const __m256i byThousand = _mm256_cmpeq_epi16(_mm256_mullo_epi16(level, _mm256_set1_epi16(125)), eighths);
    // Black, the one whole level of q = 0, is no exception: marked apart.
    const __m256i black = _mm256_cmpeq_epi16(eighths, zero);
    return {level, _mm256_andnot_si256(black, _mm256_and_si256(byEight, byThousand)), black};
}

// Two of LevelsOf16's vectors (pixels 0-15, 16-31) packed to bytes, put in
// pixel order: packed, the bytes hold groups of 4 pixels in the order 0, 8,
// 16, 24 (low half), 4, 12, 20, 28 (high half).
COLOROP_PIXEL_VECTORS inline __m256i InPixelOrder(__m256i packed) {
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// LevelsOf16 of 32 pixels, one byte a pixel (masks 0 or 0xFF), in pixel order.
struct LevelsOf32 {
    __m256i Levels;
    __m256i Whole;
    __m256i Black;
};

COLOROP_PIXEL_VECTORS inline LevelsOf32 ThousandthsOf32(const uint8_t* bgr) {
    const LevelsOf16 first = ThousandthsOf16(bgr), second = ThousandthsOf16(bgr + 48);
    return {InPixelOrder(_mm256_packus_epi16(first.Levels, second.Levels)),
            InPixelOrder(_mm256_packs_epi16(first.Whole, second.Whole)),
            InPixelOrder(_mm256_packs_epi16(first.Black, second.Black))};
}

// GrayLevel of 16 pixels as 16-bit lanes, in LevelsOf16's order.
COLOROP_PIXEL_VECTORS inline __m256i ExactLevelsOf16(const uint8_t* bgr) {
    return _mm256_packus_epi32(ExactLevelsOf8(bgr), ExactLevelsOf8(bgr + 24));
}

// GrayLevel of 32 pixels, one byte a pixel, in pixel order.
COLOROP_PIXEL_VECTORS inline __m256i ExactLevelsOf32(const uint8_t* bgr) {
    return InPixelOrder(_mm256_packus_epi16(ExactLevelsOf16(bgr), ExactLevelsOf16(bgr + 48)));
}

#endif
