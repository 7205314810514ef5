#include "prepare/stb_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "prepare/stb_config.h"

namespace {

constexpr int kChannels = 4;  // every picture is asked for as RGBA

// The decoder's words for what went wrong, made into a reason a user reads.
std::string DecoderReason() {
    const char* why = stbi_failure_reason();
    if (!why) return "the decoder cannot read it";
    if (std::strcmp(why, "too large") == 0) return "too large for the decoder";
    if (std::strcmp(why, "outofmem") == 0) return "not enough memory to decode it";
    return std::string("the decoder cannot read it (") + why + ")";
}

}  // namespace

bool ReadStbPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    if (!LengthFitsInt(file.size(), reason)) return false;
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(file.data(), int(file.size()), &width, &height, &channels)) {
        reason = "a header the decoder refuses (damaged, or too large to decode)";
        return false;
    }
    // A top-down BMP's height comes back negative here; its decoding puts the
    // rows the right way up.
    const int64_t sideX = std::abs(int64_t(width)), sideY = std::abs(int64_t(height));
    if (!SidesWithinLimit(sideX, sideY, reason)) return false;
    info = {{int32_t(sideX), int32_t(sideY)}, 1};
    return true;
}

bool DecodeStbPicture(std::span<const uint8_t> file, PictureRows& rows, std::string& reason) {
    if (!LengthFitsInt(file.size(), reason)) return false;
    const int length = int(file.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_is_16_bit_from_memory(file.data(), length)) {
        DecodedPicture decoded;
        decoded.Rgba = {stbi_load_from_memory(file.data(), length, &width, &height, &channels, kChannels),
                        stbi_image_free};
        if (!decoded.Rgba) {
            reason = DecoderReason();
            return false;
        }
        decoded.Size = {width, height};
        return HandRows(decoded, rows, reason);
    }
    // 16 bits: each row reduced as it is handed on, not a second copy of the
    // whole picture.
    const std::unique_ptr<stbi_us, void (*)(void*)> wide{
        stbi_load_16_from_memory(file.data(), length, &width, &height, &channels, kChannels),
        stbi_image_free};
    if (!wide) {
        reason = DecoderReason();
        return false;
    }
    if (!rows.Start({width, height}, reason)) return false;
    const size_t rowSamples = size_t(width) * kChannels;
    std::vector<uint8_t> row(rowSamples);
    for (int y = 0; y < height; ++y) {
        const stbi_us* samples = wide.get() + size_t(y) * rowSamples;
        std::transform(samples, samples + rowSamples, row.begin(), EightBitLevel);
        rows.Row(row.data());
    }
    return true;
}
