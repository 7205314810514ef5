// libFuzzer target: the operations on any loaded image (invert, conversion to
// gray, True to 256, and the histogram's counts and bar lengths). Every
// result must pass CheckResult.
#include <cstdint>
#include <span>

#include "fuzz/fuzz_checks.h"
#include "ops/histogram/histogram_stats.h"
#include "ops/color/grayscale.h"
#include "ops/color/invert.h"
#include "ops/color/true_to_256.h"

namespace {

// True to 256 has the most branches that depend on the pixels: more than 256
// distinct color keys reach the nearest-entry search, and all 4096 keys take
// 12 KiB of 24-bit pixels. A 16 KiB packed image holds them; the other passes
// branch on the bit count and the row padding alone.
constexpr int64_t kMaxPackedLength = 16 << 10;

void RunTrueTo256(const LoadedImage& image) {
    ResultImage result = OpenTrueTo256Result(image);
    const KeyIndexTable indexOfKey = BuildTrueTo256Palette(image, result);
    MapTrueTo256Pixels(image, indexOfKey, result);
    CheckResult(image, result);
}

void RunGrayscale(const LoadedImage& image) {
    ResultImage result = BuildGrayscaleResult(image);
    ConvertPixelsToGray(image, result);
    CheckResult(image, result);
}

void RunHistogram(const LoadedImage& image) {
    const HistogramStatsRecord stats = CountHistogram(image);
    for (const int32_t length : BarLengths(stats)) Fold(uint32_t(length));
    Fold(uint32_t(stats.MaxCount));
    Fold(uint32_t(stats.MinCount));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedImage image;
    if (!LoadWithin(std::span(data, size), kMaxPackedLength, image)) return 0;

    CheckResult(image, BuildInvertResult(image));
    RunGrayscale(image);
    if (!TrueTo256Refusal(image)) RunTrueTo256(image);
    RunHistogram(image);
    return 0;
}
