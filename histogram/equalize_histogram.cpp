/*
 * Tests the shared Document's gray table, takes the new scale from the input box, plans the
 * equalization and passes presenting a callback that remaps the pixels; a refusal at either test
 * warns and returns 0.
 */
#include "histogram/equalize_histogram.h"

#include "histogram/equalize.h"
#include "image/image_document.h"
#include "image/present_result.h"
#include "image/warning.h"
#include "ops/gray/input_box.h"

int EqualizeHistogram(HWND window) {
    if (const char* refusal = GrayTableRefusal(Document)) {
        ShowWarning(window, refusal);
        return 0;
    }
    RunInputBox(window);
    // Copied once, after the box closes, so the value tested is the value planned with.
    const int32_t newScale = OperationParams.NewScale;
    if (const char* refusal = NewScaleRefusal(newScale)) {
        ShowWarning(window, refusal);
        return 0;
    }

    EqualizePlan plan;
    if (!SharedOpening(window, [&] { plan = PlanEqualization(Document, newScale); })) return 0;
    // The new palette is realized before the pixels are remapped.
    return PresentResult(window, plan.Result,
                         [&](ResultImage& result) { RemapPixels(Document, plan.LevelMap, result); });
}
