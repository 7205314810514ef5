/*
 * Counts first, then opens the window: painting reads the one shared record, so a histogram window
 * left open from an earlier command shows the newest counts at its next repaint.
 */
#include "app/histogram_command.h"

#include "app/app_instance.h"
#include "app/histogram_description.h"
#include "app/histogram_window.h"
#include "app/image_document.h"

HistogramStatsRecord HistogramStats;

int ShowHistogram(HWND window) {
    HistogramStats = CountHistogram(Document);
    HWND histogram = CreateWindowExA(0, kPopupClassName, kHistogramCaption, WS_OVERLAPPEDWINDOW, 50, 80, 550,
                                     350, window, nullptr, AppInstance, nullptr);
    if (histogram) {
        DescribeHistogramWindow(histogram, HistogramStats);
        ShowWindow(histogram, SW_SHOW);
        UpdateWindow(histogram);
    }
    return 1;
}
