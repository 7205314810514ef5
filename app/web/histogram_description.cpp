// The histogram window's counts, handed to the page (site/histogram_text.js)
// with the window's handle, so that its text says what the chart was drawn
// from.
#include <emscripten.h>

#include <cstdint>

#include "app/histogram_description.h"

// clang-format off
EM_JS(void, colorop_describe_histogram, (int w, const int32_t* counts, int maxCount, int minCount), {
    ColorOpPage.describeHistogram(w, HEAP32.slice(counts >> 2, (counts >> 2) + 256), maxCount, minCount);
});
// clang-format on

void DescribeHistogramWindow(HWND window, const HistogramStatsRecord& stats) {
    colorop_describe_histogram(int(reinterpret_cast<uintptr_t>(window)), stats.Counts.data(), stats.MaxCount,
                               stats.MinCount);
}
