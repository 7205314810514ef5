// libFuzzer target: raw picture bytes through prepare's decoding (stb_image
// and the run-length BMP decoder) and the BMP it makes, both ways. Besides
// the sanitizers' checks, every file made must be one the loader takes with
// the decoded size.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "image/bmp_loader.h"
#include "prepare/picture_decoder.h"
#include "prepare/prepare_picture.h"

namespace {

// Pictures whose header claims more pixels are skipped before decoding: the
// size tests refuse claims beyond kMaxPreparedPixels without allocating, and
// below that a few bytes of header can ask for a gigabyte of pixels, which
// would only spend the fuzzer's memory and time on zeros.
constexpr int64_t kMaxFuzzedPixels = int64_t(1) << 20;

void Check(const PreparedPicture& prepared, PictureSize claimed) {
    if (!prepared.Refusal.empty()) {
        Require(prepared.Result.PackedImage.empty());
        return;
    }
    const ResultImage& result = prepared.Result;
    const LoadedImage reopened = ReopenedHeaders(result);
    Require(reopened.FileHeader.bfSize == result.PackedLength() + kFileHeaderSize);
    Require(reopened.Width == claimed.Width && reopened.Height == claimed.Height);
    Fold(result.PackedImage.data(), result.PackedImage.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> picture(data, size);
    PictureSize claimed;
    std::string reason;
    if (ReadPictureSize(picture, claimed, reason) &&
        int64_t(claimed.Width) * claimed.Height > kMaxFuzzedPixels)
        return 0;
    for (const PreparedColors colors : {PreparedColors::TrueColor, PreparedColors::Gray})
        Check(PreparePicture(picture, colors), claimed);
    return 0;
}
