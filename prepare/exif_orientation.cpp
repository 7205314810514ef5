#include "prepare/exif_orientation.h"

#include <algorithm>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr size_t kEntryBytes = 12;

}  // namespace

int ExifOrientation(std::span<const uint8_t> exif) {
    constexpr uint8_t kSignature[] = {'E', 'x', 'i', 'f', 0, 0};
    if (exif.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 6, exif.begin())) return 1;
    const std::span<const uint8_t> tiff = exif.subspan(sizeof kSignature);
    if (tiff.size() < 8) return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    const auto u16 = [&](size_t at) {
        return uint16_t(little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1]);
    };
    const auto u32 = [&](size_t at) {
        return little ? uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16
                      : uint32_t(u16(at)) << 16 | u16(at + 2);
    };
    if (u16(2) != 42) return 1;
    const uint64_t ifd = u32(4);
    if (ifd + 2 > tiff.size()) return 1;
    const uint64_t count = u16(size_t(ifd));
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t entry = ifd + 2 + i * kEntryBytes;
        if (entry + kEntryBytes > tiff.size()) return 1;
        const size_t at = size_t(entry);
        if (u16(at) != kOrientationTag) continue;
        const int value = u16(at + 8);
        return u16(at + 2) == kShortType && u32(at + 4) == 1 && value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}
