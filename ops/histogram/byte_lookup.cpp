#include "ops/histogram/byte_lookup.h"

#include "ops/color/vector_target.h"

namespace {

#if COLOROP_AVX2_LOOPS

// The first whole 32 bytes of count through the table, by 16 lookups of 16
// entries each, one per high nibble; returns how many bytes they took.
COLOROP_PIXEL_VECTORS size_t LookUp32s(const uint8_t* table, const uint8_t* source, uint8_t* target,
                                       size_t count) {
    __m256i sixteenths[16];  // entries 16 k to 16 k + 15, in both halves
    for (size_t k = 0; k < 16; ++k)
        sixteenths[k] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i low = _mm256_and_si256(bytes, nibble);
        // The 16 lookups paired by bit 4 of the byte, the pairs by bit 5, and
        // so on: a blend takes the top bit of each byte, to which each of
        // those bits is shifted in turn.
        __m256i level[8];
        const __m256i bit4 = _mm256_slli_epi16(bytes, 3);
        for (int k = 0; k < 8; ++k)
            level[k] = _mm256_blendv_epi8(_mm256_shuffle_epi8(sixteenths[2 * k], low),
                                          _mm256_shuffle_epi8(sixteenths[2 * k + 1], low), bit4);
        const __m256i bit5 = _mm256_slli_epi16(bytes, 2);
        for (int k = 0; k < 4; ++k) level[k] = _mm256_blendv_epi8(level[2 * k], level[2 * k + 1], bit5);
        const __m256i bit6 = _mm256_slli_epi16(bytes, 1);
        for (int k = 0; k < 2; ++k) level[k] = _mm256_blendv_epi8(level[2 * k], level[2 * k + 1], bit6);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i),
                            _mm256_blendv_epi8(level[0], level[1], bytes));
    }
    return i;
}

#define COLOROP_BYTE_PERMUTES __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// The first whole 64 bytes of count through the table, by two permutes of 128
// entries each, chosen by the byte's top bit; returns how many bytes they took.
COLOROP_BYTE_PERMUTES size_t LookUp64s(const uint8_t* table, const uint8_t* source, uint8_t* target,
                                       size_t count) {
    __m512i quarters[4];  // entries 64 k to 64 k + 63
    for (size_t k = 0; k < 4; ++k) quarters[k] = _mm512_loadu_si512(table + 64 * k);
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i bytes = _mm512_loadu_si512(source + i);
        const __m512i below128 = _mm512_permutex2var_epi8(quarters[0], bytes, quarters[1]);
        const __m512i from128 = _mm512_permutex2var_epi8(quarters[2], bytes, quarters[3]);
        _mm512_storeu_si512(target + i,
                            _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), below128, from128));
    }
    return i;
}

#endif

}  // namespace

ByteLookupVectors WidestByteLookup() {
#if COLOROP_AVX2_LOOPS
    if (__builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw"))
        return ByteLookupVectors::Avx512;
    if (HasPixelVectors()) return ByteLookupVectors::Avx2;
#endif
    return ByteLookupVectors::None;
}

void LookUpBytes(const uint8_t* table, const uint8_t* source, uint8_t* target, size_t count,
                 [[maybe_unused]] ByteLookupVectors vectors) {
    size_t i = 0;
#if COLOROP_AVX2_LOOPS
    if (vectors == ByteLookupVectors::Avx512) i = LookUp64s(table, source, target, count);
    // The rest of a row, or the whole of it on a processor without AVX-512.
    if (vectors != ByteLookupVectors::None) i += LookUp32s(table, source + i, target + i, count - i);
#endif
    for (; i < count; ++i) target[i] = table[source[i]];
}
