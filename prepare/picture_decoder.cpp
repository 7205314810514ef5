#include "prepare/picture_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "prepare/jpeg_huffman_guard.h"
#include "prepare/png_chunk_guard.h"
#include "prepare/run_length_bmp.h"
#include "prepare/stb_config.h"

namespace {

constexpr int kChannels = 4;  // every picture is asked for as RGBA
constexpr const char* kSideTooLong = "a side of more than 16777216 pixels";

// The decoder's words for what went wrong, made into a reason a user reads.
std::string DecoderReason() {
    const char* why = stbi_failure_reason();
    if (!why) return "the decoder cannot read it";
    if (std::strcmp(why, "unknown image type") == 0) return "not a PNG, JPEG, GIF, BMP or binary PNM picture";
    if (std::strcmp(why, "too large") == 0) return "too large for the decoder";
    if (std::strcmp(why, "outofmem") == 0) return "not enough memory to decode it";
    return std::string("the decoder cannot read it (") + why + ")";
}

// The format a file's first bytes announce, or null.
const char* FormatBySignature(std::span<const uint8_t> file) {
    const auto startsWith = [&](std::string_view signature) {
        return file.size() >= signature.size() &&
               std::equal(signature.begin(), signature.end(), file.begin(),
                          [](char c, uint8_t b) { return uint8_t(c) == b; });
    };
    if (startsWith("\x89PNG")) return "PNG";
    if (startsWith("\xFF\xD8")) return "JPEG";
    if (startsWith("GIF8")) return "GIF";
    if (startsWith("BM")) return "BMP";
    if (startsWith("P5") || startsWith("P6")) return "PNM";
    return nullptr;
}

// The decoder takes the length as an int, and must not see a JPEG Huffman
// table it would overflow, nor a PNG chunk it would allocate for in vain.
bool FitsTheDecoder(std::span<const uint8_t> file, std::string& reason) {
    if (file.size() > size_t(INT_MAX)) {
        reason = "a file of 2 GiB or more";
        return false;
    }
    if (!JpegHuffmanTablesFit(file)) {
        reason = "a JPEG Huffman table of more than 256 codes";
        return false;
    }
    if (!PngChunksFit(file)) {
        reason = "a PNG cut short (a chunk claims more bytes than follow it)";
        return false;
    }
    return true;
}

// This stb_image reads 16-bit PNM samples in the host's byte order and then
// converts them to RGBA as if they were 8-bit: garbage, so they are refused.
constexpr const char* kSixteenBitPnm = "16-bit PNM is not read here (8-bit PNM is)";

bool Is16BitPnm(std::span<const uint8_t> file, int length) {
    return file.size() >= 2 && file[0] == 'P' && (file[1] == '5' || file[1] == '6') &&
           stbi_is_16_bit_from_memory(file.data(), length);
}

// round(v x 255 / 65535) for every sample: 255 / 65535 is 1 / 257.
void ReduceTo8Bits(const uint16_t* samples, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t((uint32_t(samples[i]) * 255 + 32767) / 65535);
}

}  // namespace

bool ReadPictureSize(std::span<const uint8_t> file, PictureSize& size, std::string& reason) {
    if (IsRunLengthBmp(file)) return ReadRunLengthBmpSize(file, size, reason);
    if (!FitsTheDecoder(file, reason)) return false;
    if (Is16BitPnm(file, int(file.size()))) {
        reason = kSixteenBitPnm;
        return false;
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(file.data(), int(file.size()), &width, &height, &channels)) {
        // The decoder tries every format in turn, so its reason is always
        // that none matched: named here by the signature instead.
        const char* format = FormatBySignature(file);
        reason = format ? std::string("a ") + format +
                              " header the decoder refuses (damaged, or too large to decode)"
                        : "not a PNG, JPEG, GIF, BMP or binary PNM picture";
        return false;
    }
    // A top-down BMP's height comes back negative here; its decoding puts the
    // rows the right way up.
    const int64_t sideX = std::abs(int64_t(width)), sideY = std::abs(int64_t(height));
    if (sideX > STBI_MAX_DIMENSIONS || sideY > STBI_MAX_DIMENSIONS) {
        reason = kSideTooLong;
        return false;
    }
    size = {int32_t(sideX), int32_t(sideY)};
    return true;
}

bool DecodePicture(std::span<const uint8_t> file, DecodedPicture& picture, std::string& reason) {
    if (IsRunLengthBmp(file)) return DecodeRunLengthBmp(file, picture, reason);
    if (!FitsTheDecoder(file, reason)) return false;
    const int length = int(file.size());
    if (Is16BitPnm(file, length)) {
        reason = kSixteenBitPnm;
        return false;
    }
    int width = 0, height = 0, channels = 0;
    DecodedPicture decoded;
    if (stbi_is_16_bit_from_memory(file.data(), length)) {
        const std::unique_ptr<stbi_us, void (*)(void*)> wide{
            stbi_load_16_from_memory(file.data(), length, &width, &height, &channels, kChannels),
            stbi_image_free};
        if (!wide) {
            reason = DecoderReason();
            return false;
        }
        const size_t samples = size_t(width) * size_t(height) * kChannels;
        decoded.Rgba = {static_cast<uint8_t*>(std::malloc(samples)), std::free};
        if (!decoded.Rgba) throw std::bad_alloc();
        ReduceTo8Bits(wide.get(), samples, decoded.Rgba.get());
    } else {
        decoded.Rgba = {stbi_load_from_memory(file.data(), length, &width, &height, &channels, kChannels),
                        stbi_image_free};
        if (!decoded.Rgba) {
            reason = DecoderReason();
            return false;
        }
    }
    decoded.Size = {width, height};
    picture = std::move(decoded);
    return true;
}
