// libFuzzer target: raw picture bytes through prepare's decoding (libvips,
// stb_image for BMP, our HEIF box, run-length BMP and PNM readers), turned upright,
// and the BMP it makes, both colors, at full size and fitted into a small
// box. Besides the sanitizers' checks, every file made must be one the
// loader takes with the size the header promised.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "image/bmp_loader.h"
#include "prepare/area_average.h"
#include "prepare/picture_decoder.h"
#include "prepare/prepare_picture.h"

namespace {

// Pictures whose header claims more pixels are skipped before decoding: the
// size tests refuse claims beyond kMaxPreparedPixels without allocating, and
// below that a few bytes of header can ask for a gigabyte of pixels, which
// would only spend the fuzzer's memory and time on zeros.
constexpr int64_t kMaxFuzzedPixels = int64_t(1) << 20;

void Check(const PreparedPicture& prepared, PictureSize expected) {
    if (prepared.Refused) {
        Require(prepared.Result.PackedImage.empty());
        return;
    }
    const ResultImage& result = prepared.Result;
    const LoadedImage reopened = ReopenedHeaders(result);
    Require(reopened.FileHeader.bfSize == result.PackedLength() + kFileHeaderSize);
    Require(reopened.Width == expected.Width && reopened.Height == expected.Height);
    Fold(result.PackedImage.data(), result.PackedImage.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> picture(data, size);
    PictureInfo info;
    std::string reason;
    if (ReadPictureInfo(picture, info, reason) &&
        int64_t(info.Size.Width) * info.Size.Height > kMaxFuzzedPixels)
        return 0;
    const PictureSize upright =
        info.Orientation >= 5 ? PictureSize{info.Size.Height, info.Size.Width} : info.Size;
    constexpr PictureSize kBox = {7, 5};
    for (const PreparedColors colors : {PreparedColors::TrueColor, PreparedColors::Gray}) {
        Check(PreparePicture(picture, colors), upright);
        Check(PreparePicture(picture, colors, kBox), FitWithin(upright, kBox));
    }
    return 0;
}
