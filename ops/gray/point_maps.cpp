/*
 * Computes gray-level maps from the operation parameters and applies one to a 256-entry color
 * table. The refusal functions check the parameters, and the level functions assume that has been
 * done. Stretch and clip first work out which piece of the map a level falls in, then reduce the
 * float value to a byte through LevelByte. BuildPointTransformResult takes any such map as a
 * callable.
 */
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

std::optional<Refusal> StretchParamsRefusal(const OperationParamsRecord& params) {
    const int32_t span = PointSpan(params);
    // Strict, so 255 itself passes, and so does a NaN product.
    if (span * double(params.StretchRatio) > 255.0) return Refusal{kErrorCaption, kRatioTooLarge};
    // A span of 255 would make the divisor 255 - span in StretchTermsOf zero.
    if (span >= 255) return Refusal{kErrorCaption, kWholeScale};
    return std::nullopt;
}

std::optional<Refusal> AreaParamsRefusal(const OperationParamsRecord& params) {
    if (PointSpan(params) > 255) return Refusal{kErrorCaption, kAreaOutOfRange};
    return std::nullopt;
}

std::optional<Refusal> PointParamsRefusal(const OperationParamsRecord& params) {
    if (params.FirstPoint > 255) return Refusal{kErrorCaption, kPointOutOfRange};
    return std::nullopt;
}

// Subtracts unsigned so that extreme inputs wrap instead of overflowing a signed int; negative
// when SecondPoint lies below FirstPoint.
int32_t PointSpan(const OperationParamsRecord& params) {
    return int32_t(uint32_t(params.SecondPoint) - uint32_t(params.FirstPoint));
}

int64_t TruncatedLevel(float v) {
    // Converting such a value to an integer would be undefined.
    if (!(std::fabs(v) < 0x1p63f)) return 0;
    return int64_t(v);
}

// Keeps the low byte and does not clamp: 300.7 gives 44, and -1.5 gives 255.
uint8_t LevelByte(float v) { return uint8_t(uint64_t(TruncatedLevel(v))); }

// Three joined lines: the middle one has the slope StretchRatio, the outer two share the slope
// that lets the map end at 255. With points 50 and 150 and ratio 2, Slope is 55/155, about 0.355,
// Y1 17.74 and Y2 217.74; level 100 becomes 117.74, stored as 117.
StretchTerms StretchTermsOf(uint8_t b, const OperationParamsRecord& params) {
    const int32_t span = PointSpan(params);
    const double ratio = params.StretchRatio;
    const double product = span * ratio;
    StretchTerms t;
    t.Slope = float((255.0 - product) / (255.0 - span));
    t.Y1 = float(params.FirstPoint * double(t.Slope));
    t.Y2 = float(span * ratio + t.Y1);

    if (b < params.FirstPoint) {
        t.Piece = 0;
        t.Value = float(b * double(t.Slope));
    } else if (b < params.SecondPoint) {
        t.Piece = 1;
        t.Value = float(LevelOffset(b, params.FirstPoint) * ratio + t.Y1);
    } else {
        t.Piece = 2;
        t.Value = float(LevelOffset(b, params.SecondPoint) * double(t.Slope) + t.Y2);
    }
    return t;
}

uint8_t StretchLevel(uint8_t b, const OperationParamsRecord& params) {
    return LevelByte(StretchTermsOf(b, params).Value);
}

ClipTerms ClipTermsOf(uint8_t b, const OperationParamsRecord& params) {
    ClipTerms t;
    if (b < params.FirstPoint) return t;
    t.Piece = 2;
    // Tested after FirstPoint, so with SecondPoint at or below FirstPoint the ramp vanishes and
    // the map is a plain step at FirstPoint.
    if (b >= params.SecondPoint) return t;
    // Reached only when the span is at least 1, so c is finite here.
    t.Piece = 1;
    // Points 50 and 150 give 2.55, so level 100 maps to about 127.5, stored as 127.
    t.Factor = float(255.0 / PointSpan(params));
    t.Value = float(LevelOffset(b, params.FirstPoint) * double(t.Factor));
    return t;
}

uint8_t ClipLevel(uint8_t b, const OperationParamsRecord& params) {
    const ClipTerms t = ClipTermsOf(b, params);
    if (t.Piece == 0) return 0;
    if (t.Piece == 2) return 255;
    return LevelByte(t.Value);
}

uint8_t ThresholdLevel(uint8_t b, const OperationParamsRecord& params) {
    return b < params.FirstPoint ? 0 : 255;
}

bool InSliceBand(uint8_t b, const OperationParamsRecord& params, int background) {
    // SecondPoint itself is outside the band here but inside it when a background is kept.
    if (background == 0) return params.FirstPoint <= b && b < params.SecondPoint;
    return params.FirstPoint <= b && b <= params.SecondPoint;
}

uint8_t SliceLevel(uint8_t b, const OperationParamsRecord& params, int background) {
    if (InSliceBand(b, params, background)) return 255;
    return background == 0 ? 0 : b;
}

// Needs a table of at least 256 entries, since the loop reads that many whatever ColorCount says.
// Only the first byte of each entry, blue, is read as the gray level.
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
