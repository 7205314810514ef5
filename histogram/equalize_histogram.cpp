#include "histogram/equalize_histogram.h"

#include "histogram/equalize.h"
#include "image/image_document.h"
#include "image/present_result.h"
#include "image/warning.h"
#include "ops/gray/input_box.h"

int EqualizeHistogram(HWND window) {
    if (Document.ColorCount != 256) {
        ShowWarning(window, "Must be a 256 grayscale bitmap!");
        return 0;
    }
    RunInputBox(window);
    const int32_t newScale = OperationParams.NewScale;
    if (newScale > 255) {
        ShowWarning(window, "The new scale can not be larger than 255");
        return 0;
    }

    EqualizePlan plan;
    if (!SharedOpening(window, [&] { plan = PlanEqualization(Document, newScale); })) return 0;
    // The new palette is realized before the pixels are remapped.
    return PresentResult(window, plan.Result, [&](ResultImage& result) {
        RemapPixels(Document, plan.LevelMap, result);
    });
}
