#include "ops/gray/point_maps.h"

#include <cmath>

namespace {

constexpr const char* kRatioTooLarge = "StretchRatio*(SecondPoint-FirstPoint)  can not be larger than 255!";
constexpr const char* kWholeScale = "The area you selected can not be the whole scale!";
constexpr const char* kAreaOutOfRange = "The area you selected must be within [0-255]!";
constexpr const char* kPointOutOfRange = "The point you selected must be within [0-255]";

// b - point in 32-bit arithmetic, modulo 2^32.
int32_t LevelOffset(uint8_t b, int32_t point) { return int32_t(uint32_t(b) - uint32_t(point)); }

}  // namespace

const char* StretchParamsRefusal(const OperationParamsRecord& params) {
    const int32_t span = PointSpan(params);
    // Strict, so 255 itself passes, and so does a NaN product.
    if (span * double(params.StretchRatio) > 255.0) return kRatioTooLarge;
    if (span >= 255) return kWholeScale;
    return nullptr;
}

const char* AreaParamsRefusal(const OperationParamsRecord& params) {
    return PointSpan(params) > 255 ? kAreaOutOfRange : nullptr;
}

const char* PointParamsRefusal(const OperationParamsRecord& params) {
    return params.FirstPoint > 255 ? kPointOutOfRange : nullptr;
}

int32_t PointSpan(const OperationParamsRecord& params) {
    return int32_t(uint32_t(params.SecondPoint) - uint32_t(params.FirstPoint));
}

uint8_t LevelByte(float v) {
    // Converting such a value to an integer would be undefined.
    if (!(std::fabs(v) < 0x1p63f)) return 0;
    return uint8_t(uint64_t(int64_t(v)));
}

uint8_t StretchLevel(uint8_t b, const OperationParamsRecord& params) {
    const int32_t span = PointSpan(params);
    const double ratio = params.StretchRatio;
    const double product = span * ratio;
    const float s = float((255.0 - product) / (255.0 - span));
    const float y1 = float(params.FirstPoint * double(s));
    const float y2 = float(span * ratio + y1);

    float v;
    if (b < params.FirstPoint)
        v = float(b * double(s));
    else if (b < params.SecondPoint)
        v = float(LevelOffset(b, params.FirstPoint) * ratio + y1);
    else
        v = float(LevelOffset(b, params.SecondPoint) * double(s) + y2);
    return LevelByte(v);
}

uint8_t ClipLevel(uint8_t b, const OperationParamsRecord& params) {
    if (b < params.FirstPoint) return 0;
    if (b >= params.SecondPoint) return 255;
    // Reached only when the span is at least 1, so c is finite here.
    const float c = float(255.0 / PointSpan(params));
    return LevelByte(float(LevelOffset(b, params.FirstPoint) * double(c)));
}

uint8_t ThresholdLevel(uint8_t b, const OperationParamsRecord& params) {
    return b < params.FirstPoint ? 0 : 255;
}

uint8_t SliceLevel(uint8_t b, const OperationParamsRecord& params, int background) {
    if (background == 0) return params.FirstPoint <= b && b < params.SecondPoint ? 255 : 0;
    return params.FirstPoint <= b && b <= params.SecondPoint ? 255 : b;
}

ResultImage BuildPointTransformResult(const LoadedImage& image,
                                      const std::function<uint8_t(uint8_t)>& level) {
    ResultImage result = OpenCopiedResult(image, image.PackedLength(), kGrayTableCount);
    result.PaletteEntries.resize(kGrayTableCount);
    const uint8_t* source = image.ColorTable();
    for (uint32_t i = 0; i < kGrayTableCount; ++i, source += 4) {
        const uint8_t g = level(source[0]);
        result.SetTableEntry(i, g, g, g);
    }
    return result;
}
