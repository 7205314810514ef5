#include "prepare/png_chunk_guard.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkFraming = 12;  // length, type and CRC around the data

uint32_t ReadU32BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

bool PngChunksFit(std::span<const uint8_t> file) {
    if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin()))
        return true;
    size_t at = kSignature.size();
    // A file that ends inside a chunk's framing is the decoder's to refuse:
    // it claims nothing it could allocate for.
    while (file.size() - at >= kChunkFraming) {
        const uint32_t length = ReadU32BigEndian(file.data() + at);
        const size_t left = file.size() - at - kChunkFraming;
        if (length > left) return false;
        if (std::equal(file.begin() + ptrdiff_t(at + 4), file.begin() + ptrdiff_t(at + 8), "IEND"))
            return true;
        at += kChunkFraming + length;
    }
    return true;
}
