// The counts a histogram window paints, as text for those who do not see the
// chart: the browser's page gives them to screen readers (web/); the
// desktop's window has no such text (histogram_description_none.cpp).
#pragma once

#include "ops/histogram/histogram_stats.h"
#include "platform/win32.h"

void DescribeHistogramWindow(HWND window, const HistogramStatsRecord& stats);
