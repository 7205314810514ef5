// The loops over 3-byte pixels that the compiler turns into vector code only
// with byte shuffles across a vector: AVX2 on x86-64, where the processor has
// it (asked at run time); elsewhere they are not taken, as the plain loops
// are faster there than their scalar code.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define COLOROP_PIXEL_VECTORS __attribute__((target("avx2")))
inline bool HasPixelVectors() { return __builtin_cpu_supports("avx2"); }
#else
#define COLOROP_PIXEL_VECTORS
inline bool HasPixelVectors() { return false; }
#endif
