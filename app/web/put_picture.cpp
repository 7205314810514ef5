// A picture that is not a BMP, put on the page as c:\test.bmp, made into one
// by the same code as colorop-batch prepare (24-bit true color), so that the
// page stores the very bytes colorop-batch makes of the same file. The page
// (platform/web/site/drive_panel.js) copies the file into a block it asks
// for here, has it prepared, and stores the file's two parts as c:\test.bmp
// itself. A refusal says why in the words colorop-batch uses.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "prepare/prepare_picture.h"

namespace {

std::string refusal;       // why the last picture was refused
PreparedPicture prepared;  // the last one made, until the page has written it
uint8_t header[kFileHeaderSize];

// What the page reads of a prepared picture: the file header, then the
// packed image (info header and rows), as addresses and lengths.
struct PreparedParts {
    const uint8_t* Header;
    uint32_t HeaderLength;
    const uint8_t* Image;
    uint32_t ImageLength;
};
PreparedParts parts;

}  // namespace

extern "C" {

// A block for a picture file of size bytes, released by
// colorop_prepare_picture (or by free); null when the file is refused unread.
EMSCRIPTEN_KEEPALIVE uint8_t* colorop_picture_block(double size) {
    refusal.clear();
    if (!(size >= 0 && size <= double(kMaxPictureFileBytes))) {
        refusal = kPictureFileTooLarge;
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(std::max<size_t>(size_t(size), 1)));
    if (!block) refusal = "does not fit in memory";
    return block;
}

// Makes a BMP of the size bytes in block, and releases the block: the
// file's parts, kept until colorop_release_prepared; null when refused
// (colorop_picture_refusal says why).
EMSCRIPTEN_KEEPALIVE const PreparedParts* colorop_prepare_picture(uint8_t* block, double size) {
    const std::unique_ptr<uint8_t, void (*)(void*)> file(block, std::free);
    prepared = PreparePicture({block, size_t(size)}, PreparedColors::TrueColor);
    if (prepared.Refused) {
        refusal = prepared.Refused->Text;
        prepared = {};
        return nullptr;
    }
    StoreFileHeader(prepared.Result.OutputHeader, header);
    parts = {header, kFileHeaderSize, prepared.Result.PackedImage.data(), prepared.Result.PackedLength()};
    return &parts;
}

EMSCRIPTEN_KEEPALIVE void colorop_release_prepared() { prepared = {}; }

EMSCRIPTEN_KEEPALIVE const char* colorop_picture_refusal() { return refusal.c_str(); }

}  // extern "C"
