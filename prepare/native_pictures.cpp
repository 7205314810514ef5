// The library behind prepare's decoding natively: JPEG through libjpeg-turbo
// directly (jpeg_pictures.h) but for CMYK and YCCK, which go with every
// other format to libvips (vips_pictures.h), once libjpeg has found their
// data whole.
#include "prepare/jpeg_pictures.h"
#include "prepare/picture_library.h"
#include "prepare/vips_pictures.h"

namespace {

constexpr std::string_view kFormats[] = {"PNG", "JPEG", "GIF", "WebP", "HEIC", "AVIF", "TIFF"};

bool ReadByLibjpeg(std::span<const uint8_t> file) { return IsJpeg(file) && !IsFourChannelJpeg(file); }

}  // namespace

const std::span<const std::string_view> kLibraryFormats = kFormats;

bool ReadLibraryPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    return ReadByLibjpeg(file) ? ReadJpegInfo(file, info, reason) : ReadVipsPictureInfo(file, info, reason);
}

bool DecodeLibraryPicture(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason) {
    if (ReadByLibjpeg(file)) return DecodeJpeg(file, shrink, rows, reason);
    if (IsJpeg(file) && !JpegDataIsWhole(file, shrink, reason)) return false;
    return DecodeVipsPicture(file, shrink, rows, reason);
}
