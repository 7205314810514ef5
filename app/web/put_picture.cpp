// A picture that is not a BMP, put on the page as c:\test.bmp, made into one
// by the same code as colorop-batch prepare (24-bit true color), so that the
// page stores the very bytes colorop-batch makes of the same pixels. The page
// (app/web/site/put_picture.js) decodes most pictures with the browser's own
// decoders and hands the upright rows here in bands; a PNM it copies whole
// into a block it asks for here. Either way it stores the file's two parts
// as c:\test.bmp itself. A refusal says why in the words colorop-batch uses.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "prepare/area_average.h"
#include "prepare/picture_decoder.h"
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

// The picture whose rows the page is handing over, and the band they come in.
std::optional<UprightRows> decoded;
std::vector<uint8_t> band;
int32_t decodedWidth = 0;

PictureSize fitted;  // what colorop_fit_within and colorop_picture_size give

const PreparedParts* Made(PreparedPicture made) {
    prepared = std::move(made);
    if (prepared.Refused) {
        refusal = prepared.Refused->Text;
        prepared = {};
        return nullptr;
    }
    StoreFileHeader(prepared.Result.OutputHeader, header);
    parts = {header, kFileHeaderSize, prepared.Result.PackedImage.data(), prepared.Result.PackedLength()};
    return &parts;
}

PictureSize FitOf(int32_t width, int32_t height) {
    return width > 0 && height > 0 ? PictureSize{width, height} : kNoFit;
}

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
// (colorop_picture_refusal says why). Fitted within fitWidth x fitHeight
// when both are positive.
EMSCRIPTEN_KEEPALIVE const PreparedParts* colorop_prepare_picture(uint8_t* block, double size,
                                                                  int32_t fitWidth, int32_t fitHeight) {
    const std::unique_ptr<uint8_t, void (*)(void*)> file(block, std::free);
    return Made(PreparePicture({block, size_t(size)}, PreparedColors::TrueColor, FitOf(fitWidth, fitHeight)));
}

// The size a width x height picture is fitted to within the bounds, as
// --fit rounds it: its width and height, two 32-bit numbers.
EMSCRIPTEN_KEEPALIVE const PictureSize* colorop_fit_within(int32_t width, int32_t height, int32_t boundWidth,
                                                           int32_t boundHeight) {
    fitted = FitWithin({width, height}, {boundWidth, boundHeight});
    return &fitted;
}

// The upright size of the size bytes in block, as a width x height
// picture's header says; null when prepare does not read it or refuses the
// size (colorop_picture_refusal says why). For a HEIC or AVIF, which the
// page decodes, the size its boxes claim.
EMSCRIPTEN_KEEPALIVE const PictureSize* colorop_picture_size(const uint8_t* block, double size) {
    refusal.clear();
    PictureInfo info;
    if (!ReadPictureInfo({block, size_t(size)}, info, refusal)) return nullptr;
    fitted = info.Orientation >= 5 ? PictureSize{info.Size.Height, info.Size.Width} : info.Size;
    return &fitted;
}

// Whether the page may have a picture whose header claims width x height
// decoded: false (colorop_picture_refusal says why) for more pixels than
// prepare decodes.
EMSCRIPTEN_KEEPALIVE bool colorop_may_decode(double width, double height) {
    refusal =
        DecodingRefusal({int32_t(std::min(width, 2147483647.0)), int32_t(std::min(height, 2147483647.0))});
    return refusal.empty();
}

// A width x height picture decoded by the page, to be turned upright as
// orientation says (1 for none; 6 turns it a quarter clockwise, ...), its
// rows in bands of bandRows: the block the page writes each band into, or
// null when the size is refused (before anything is allocated) or memory
// lacks.
EMSCRIPTEN_KEEPALIVE uint8_t* colorop_start_decoded(int32_t width, int32_t height, int32_t orientation,
                                                    int32_t fitWidth, int32_t fitHeight, int32_t bandRows) {
    refusal.clear();
    if (orientation < 1 || orientation > 8) {
        refusal = "an orientation of " + std::to_string(orientation) + ", not 1 to 8";
        return nullptr;
    }
    try {
        decoded.emplace(PreparedColors::TrueColor, FitOf(fitWidth, fitHeight));
        if (!decoded->Start({width, height}, orientation, refusal)) {
            decoded.reset();
            return nullptr;
        }
        decodedWidth = width;
        band.resize(size_t(width) * 4 * size_t(std::max(bandRows, 1)));
        return band.data();
    } catch (const std::bad_alloc&) {
        decoded.reset();
        refusal = "not enough memory to prepare it";
        return nullptr;
    }
}

// The band's first rows rows, the next from the top.
EMSCRIPTEN_KEEPALIVE void colorop_add_decoded_rows(int32_t rows) {
    if (!decoded) return;
    const size_t rowBytes = size_t(decodedWidth) * 4;
    rows = std::min(rows, int32_t(band.size() / rowBytes));
    for (int32_t y = 0; y < rows; ++y) decoded->Row(band.data() + size_t(y) * rowBytes);
}

// The file made of the rows, as colorop_prepare_picture gives it.
EMSCRIPTEN_KEEPALIVE const PreparedParts* colorop_finish_decoded() {
    if (!decoded) return nullptr;
    PreparedPicture made = decoded->Finish();
    decoded.reset();
    band = {};
    return Made(std::move(made));
}

EMSCRIPTEN_KEEPALIVE void colorop_release_prepared() { prepared = {}; }

EMSCRIPTEN_KEEPALIVE const char* colorop_picture_refusal() { return refusal.c_str(); }

}  // extern "C"
