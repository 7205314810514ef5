#pragma once

#include "ops/histogram/histogram_stats.h"
#include "platform/win32.h"

// The counts of the last "Histogram Display...", which every histogram
// window paints from.
extern HistogramStatsRecord HistogramStats;

// "Histogram Display...": counts the loaded image into HistogramStats and
// opens one more histogram window owned by window. Returns 1, also when the
// window cannot be created.
int ShowHistogram(HWND window);
