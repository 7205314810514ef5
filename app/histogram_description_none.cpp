/*
 * An empty body, so that ShowHistogram can call it without a platform check.
 */
#include "app/histogram_description.h"

void DescribeHistogramWindow(HWND, const HistogramStatsRecord&) {}
