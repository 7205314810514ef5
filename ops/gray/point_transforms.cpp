/*
 * Runs the gray point transforms for a window. Each public function pairs an output path and a
 * parameter test with a level function and hands them to one shared routine, which tests the
 * loaded image, runs the dialog, tests the parameters, builds the result inside the shared opening
 * and presents it. A step that refuses returns 0 before anything is presented.
 */
#include "ops/gray/point_transforms.h"

#include <functional>

#include "image/image_document.h"
#include "image/present_result.h"
#include "image/warning.h"
#include "ops/gray/input_box.h"
#include "ops/gray/point_maps.h"

namespace {

// The message of the first parameter test that fails, or none.
using ParamsCheck = const char* (*)(const OperationParamsRecord&);

// The shape all members share: the table test before the dialog, the
// dialog, the member's parameter tests, the shared opening, the table pass.
int RunPointTransform(HWND window, const char* outputPath, ParamsCheck check,
                      const std::function<uint8_t(uint8_t, const OperationParamsRecord&)>& level) {
    if (const char* refusal = GrayTableRefusal(Document)) {
        ShowWarning(window, refusal);
        return 0;
    }
    RunInputBox(window);
    // Taken after the dialog has run; this one copy serves both the test and the levels computed
    // below.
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
    return RunPointTransform(window, kStretchPath, StretchParamsRefusal, StretchLevel);
}

int ClipGrayLevels(HWND window) { return RunPointTransform(window, kClipPath, AreaParamsRefusal, ClipLevel); }

int ThresholdGrayLevels(HWND window) {
    return RunPointTransform(window, kThresholdPath, PointParamsRefusal, ThresholdLevel);
}

int SliceGrayLevels(HWND window, int background) {
    // Any nonzero flag picks the background path, the same split SliceLevel makes.
    return RunPointTransform(window, background == 0 ? kSlicePath : kSliceBackgroundPath, AreaParamsRefusal,
                             [background](uint8_t b, const OperationParamsRecord& params) {
                                 return SliceLevel(b, params, background);
                             });
}
