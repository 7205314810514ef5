// The browser's build, which has no libvips: stb_image decodes PNG, JPEG and
// GIF too, behind guards of our own against the faults found in it.
#include "prepare/jpeg_huffman_guard.h"
#include "prepare/picture_library.h"
#include "prepare/png_chunk_guard.h"
#include "prepare/stb_pictures.h"

namespace {

constexpr std::string_view kFormats[] = {"PNG", "JPEG", "GIF"};

// The decoder must not see a JPEG Huffman table it would overflow, nor a PNG
// chunk it would allocate for in vain.
bool PassesTheGuards(std::span<const uint8_t> file, std::string& reason) {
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

}  // namespace

const std::span<const std::string_view> kLibraryFormats = kFormats;

bool ReadLibraryPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    return PassesTheGuards(file, reason) && ReadStbPictureInfo(file, info, reason);
}

bool DecodeLibraryPicture(std::span<const uint8_t> file, int, PictureRows& rows, std::string& reason) {
    return PassesTheGuards(file, reason) && DecodeStbPicture(file, rows, reason);
}
