// The pixel loops written for AVX2 vectors (byte shuffles across 3-byte
// pixels, which compilers do not find by themselves): on x86-64, where the
// processor has AVX2 (asked at run time). Elsewhere, the 32-bit Windows
// program and the browser edition among them, COLOROP_AVX2_LOOPS is 0 and
// only the plain loops exist.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define COLOROP_AVX2_LOOPS 1
#define COLOROP_PIXEL_VECTORS __attribute__((target("avx2")))
inline bool HasPixelVectors() { return __builtin_cpu_supports("avx2"); }
#else
#define COLOROP_AVX2_LOOPS 0
#define COLOROP_PIXEL_VECTORS
inline bool HasPixelVectors() { return false; }
#endif
