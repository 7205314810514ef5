// A run of bytes mapped through a 256-entry byte table, by the widest
// vectors the processor has for it. Every way gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ByteLookupVectors {
    None,    // one byte at a time
    Avx2,    // 32 bytes a step: 16 lookups of 16 entries
    Avx512,  // 64 bytes a step: two lookups of 128 entries (AVX-512 VBMI)
};

// The widest of the ways above that this processor runs (None where the
// program is built without them).
ByteLookupVectors WidestByteLookup();

// target[i] = table[source[i]] for i < count, the way given (one this
// processor runs).
void LookUpBytes(const uint8_t* table, const uint8_t* source, uint8_t* target, size_t count,
                 ByteLookupVectors vectors);
