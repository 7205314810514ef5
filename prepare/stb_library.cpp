// The browser's build, which has no libvips: stb_image decodes PNG, JPEG and
// GIF too, behind guards of our own against the faults found in it.
#include "prepare/jpeg_huffman_guard.h"
#include "prepare/picture_library.h"
#include "prepare/png_chunk_guard.h"
#include "prepare/stb_pictures.h"

const char* const kLibraryFormats = "PNG, JPEG, GIF";

bool LibraryReads(std::string_view format) { return format == "PNG" || format == "JPEG" || format == "GIF"; }

namespace {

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

bool ReadLibraryPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    return PassesTheGuards(file, reason) && ReadStbPictureInfo(file, info, reason);
}

bool DecodeLibraryPicture(std::span<const uint8_t> file, int, PictureRows& rows, std::string& reason) {
    return PassesTheGuards(file, reason) && DecodeStbPicture(file, rows, reason);
}
