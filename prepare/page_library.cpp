// The browser's build, which has no libvips: the page decodes these formats
// with the browser's own decoders (app/web/site/put_picture.js) and hands
// the module rows, so a file of them that reaches prepare's decoding here is
// refused. They are listed for the messages that name what is read.
#include "prepare/picture_library.h"

namespace {

constexpr std::string_view kFormats[] = {"PNG", "JPEG", "GIF", "WebP", "HEIC", "AVIF"};

bool DecodedByThePage(std::string& reason) {
    reason = "decoded by the page, not by the module";
    return false;
}

}  // namespace

const std::span<const std::string_view> kLibraryFormats = kFormats;

bool ReadLibraryPictureInfo(std::span<const uint8_t>, PictureInfo&, std::string& reason) {
    return DecodedByThePage(reason);
}

bool DecodeLibraryPicture(std::span<const uint8_t>, int, PictureRows&, std::string& reason) {
    return DecodedByThePage(reason);
}
