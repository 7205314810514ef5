// Making a file that "Open" takes from any everyday picture: decoded (see
// picture_decoder.h), composited over white, turned upright as its
// orientation tag says, optionally scaled down to fit a size (by area
// averaging, area_average.h), and written as a plain BMP with a 40-byte info
// header, bottom-up rows padded to 4 bytes and no compression: 24-bit true
// color without a table, or 8-bit gray with the ramp (i, i, i, 0) and each
// pixel the GrayLevel of its color, exactly the pixels "Color to Grayscale"
// makes of the true-color file. Pure C++ apart from the decoding library:
// bytes in, BMP bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/refusal.h"
#include "image/result_image.h"
#include "prepare/decoded_picture.h"

enum class PreparedColors { TrueColor, Gray };

// Pictures beyond this many pixels are refused before decoding: decoding
// takes up to 4 bytes a pixel beside the 3 of the output, which at this limit
// is about 2 GB.
inline constexpr int64_t kMaxPreparedPixels = int64_t(1) << 28;

// Why a picture of this size is not decoded, or "": a side beyond
// kMaxPictureSide or more than kMaxPreparedPixels pixels. The same limits
// for every decoder, on its header's size and again on the rows it starts.
std::string DecodingRefusal(PictureSize size);

// Larger picture files are refused unread, with this reason: the decoders
// take lengths below 2 GiB, and a photo within kMaxPreparedPixels is far
// smaller.
inline constexpr size_t kMaxPictureFileBytes = size_t(1) << 30;
inline constexpr const char* kPictureFileTooLarge = "is larger than 1 GiB";

// A pixel of color c and alpha a over white, each component rounded to the
// nearest level: (c x a + 255 x (255 - a) + 127) / 255 in integers (no ties:
// 255 is odd).
inline uint8_t OverWhite(uint8_t c, uint8_t a) {
    return uint8_t((uint32_t(c) * a + 255u * (255u - a) + 127u) / 255u);
}

struct PreparedPicture {
    ResultImage Result;  // the file: OutputHeader then PackedImage; OutputPath unset
    // Why no file is made, in a few words about the picture: no caption.
    std::optional<Refusal> Refused;
};

// No fitting: the picture's own size, upright.
inline constexpr PictureSize kNoFit = {0, 0};

// fit: when not kNoFit, an upright picture larger than it on either side is
// scaled down to FitWithin(its size, fit) (area_average.h); one within it
// keeps its size. Refused: a file that is not a picture read here, or that
// fails to decode; a picture whose BMP the loader would refuse as "Invalid
// bitmap size!", or of more than kMaxPreparedPixels pixels; not enough
// memory.
PreparedPicture PreparePicture(std::span<const uint8_t> picture, PreparedColors colors,
                               PictureSize fit = kNoFit);

// The same file made from the rows of a picture decoded elsewhere (the
// browser's own decoders), turned upright here as its orientation says
// (PictureInfo's numbers): the same pixels give the same bytes as
// PreparePicture.
class UprightRows {
  public:
    UprightRows(PreparedColors colors, PictureSize fit = kNoFit);
    ~UprightRows();
    // The picture's stored size and orientation, before any row: false with
    // the reason for a size PreparePicture refuses, before anything is
    // allocated.
    bool Start(PictureSize stored, int orientation, std::string& reason);
    // The next row from the top: Width pixels of 8-bit red, green, blue and
    // alpha (not premultiplied).
    void Row(const uint8_t* rgba);
    // The file, once every row has come; refused when some did not.
    PreparedPicture Finish();

  private:
    class Rows;
    PreparedColors colors_;
    PictureSize fit_;
    PreparedPicture prepared_;
    std::unique_ptr<Rows> rows_;
};
