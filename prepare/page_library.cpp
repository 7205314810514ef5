// The browser's build, which has no libvips: the page decodes these formats
// with the browser's own decoders (app/web/site/put_picture.js) and hands
// the module rows, so a file of them that reaches prepare's decoding here is
// refused. They are listed for the messages that name what is read. A HEIF
// or AVIF file's size is read from its boxes, for the page to judge before
// it decodes one.
#include "prepare/picture_library.h"

#include "prepare/iso_media_size.h"

namespace {

constexpr std::string_view kFormats[] = {"PNG", "JPEG", "GIF", "WebP", "HEIC", "AVIF"};

bool DecodedByThePage(std::string& reason) {
    reason = "decoded by the page, not by the module";
    return false;
}

}  // namespace

const std::span<const std::string_view> kLibraryFormats = kFormats;

bool ReadLibraryPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    if (ReadIsoMediaInfo(file, info)) return true;
    reason = "no size for its primary image in its header";
    return false;
}

bool DecodeLibraryPicture(std::span<const uint8_t>, int, PictureRows&, std::string& reason) {
    return DecodedByThePage(reason);
}
