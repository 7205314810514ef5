// The pixel loops written for AVX2 vectors (byte shuffles across 3-byte
// pixels, which compilers do not find by themselves): on x86-64, where the
// processor has AVX2 (asked at run time). Elsewhere, the 32-bit Windows
// program and the browser edition among them, COLOROP_AVX2_LOOPS is 0 and
// only the plain loops exist.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstdint>

#define COLOROP_AVX2_LOOPS 1
#define COLOROP_PIXEL_VECTORS __attribute__((target("avx2")))
inline bool HasPixelVectors() { return __builtin_cpu_supports("avx2"); }

// The 24 bytes of 8 pixels (none read past them): pixels 0-3 at byte 0 of
// the low half, 4-7 at byte 4 of the high half.
COLOROP_PIXEL_VECTORS inline __m256i BytesOf8(const uint8_t* pixel) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + 8));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
}
#else
#define COLOROP_AVX2_LOOPS 0
#define COLOROP_PIXEL_VECTORS
inline bool HasPixelVectors() { return false; }
#endif
