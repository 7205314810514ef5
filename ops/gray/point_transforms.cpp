#include "ops/gray/point_transforms.h"

#include <functional>

#include "image/image_document.h"
#include "image/present_result.h"
#include "image/warning.h"
#include "ops/gray/input_box.h"
#include "ops/gray/point_maps.h"

namespace {

constexpr const char* kNotGray = "Must be a 256 grayscale bitmap!";
constexpr const char* kRatioTooLarge =
    "StretchRatio*(SecondPoint-FirstPoint)  can not be larger than 255!";
constexpr const char* kWholeScale = "The area you selected can not be the whole scale!";
constexpr const char* kAreaOutOfRange = "The area you selected must be within [0-255]!";
constexpr const char* kPointOutOfRange = "The point you selected must be within [0-255]";

// The message of the first parameter test that fails, or none.
using ParamsCheck = const char* (*)(const OperationParamsRecord&);

const char* CheckStretch(const OperationParamsRecord& params) {
    const int32_t span = PointSpan(params);
    // Strict, so 255 itself passes, and so does a NaN product.
    if (span * double(params.StretchRatio) > 255.0) return kRatioTooLarge;
    if (span >= 255) return kWholeScale;
    return nullptr;
}

const char* CheckArea(const OperationParamsRecord& params) {
    return PointSpan(params) > 255 ? kAreaOutOfRange : nullptr;
}

const char* CheckPoint(const OperationParamsRecord& params) {
    return params.FirstPoint > 255 ? kPointOutOfRange : nullptr;
}

// The shape all members share: the table test before the dialog, the
// dialog, the member's parameter tests, the shared opening, the table pass.
int RunPointTransform(
    HWND window, const char* outputPath, ParamsCheck check,
    const std::function<uint8_t(uint8_t, const OperationParamsRecord&)>& level) {
    if (Document.ColorCount != kGrayTableCount) {
        ShowWarning(window, kNotGray);
        return 0;
    }
    RunInputBox(window);
    const OperationParamsRecord params = OperationParams;
    if (const char* refusal = check(params)) {
        ShowWarning(window, refusal);
        return 0;
    }
    ResultImage result;
    const auto map = [&](uint8_t b) { return level(b, params); };
    if (!SharedOpening(window, [&] { result = BuildPointTransformResult(Document, outputPath, map); }))
        return 0;
    return PresentResult(window, result);
}

}  // namespace

int StretchContrast(HWND window) {
    return RunPointTransform(window, kStretchPath, CheckStretch, StretchLevel);
}

int ClipGrayLevels(HWND window) {
    return RunPointTransform(window, kClipPath, CheckArea, ClipLevel);
}

int ThresholdGrayLevels(HWND window) {
    return RunPointTransform(window, kThresholdPath, CheckPoint, ThresholdLevel);
}

int SliceGrayLevels(HWND window, int background) {
    return RunPointTransform(window, background == 0 ? kSlicePath : kSliceBackgroundPath,
                             CheckArea, [background](uint8_t b, const OperationParamsRecord& params) {
                                 return SliceLevel(b, params, background);
                             });
}
