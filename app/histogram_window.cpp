#include "app/histogram_window.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "app/histogram_command.h"

namespace {

constexpr LOGPEN kChartPen = {PS_SOLID, {1, 0}, RGB(0, 0, 255)};

constexpr int kBaseline = 270;  // y of the axis; bars rise from it
constexpr int kTickEnd = 280;   // ticks hang below the axis down to here
constexpr int kLabelTop = 285;  // labels' top edge, under the ticks
constexpr int kFirstX = 2;      // x of level 0
constexpr int kBarSpacing = 2;  // x advance per level
constexpr int kAxisEnd = 518;   // the axis stops one pixel short of this
constexpr int kLevelsPerTick = 16;

// Covers (x0, y0) and stops one pixel short of (x1, y1).
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void Tick(HDC dc, int x, int level) {
    Line(dc, x, kBaseline, x, kTickEnd);
    char label[4];
    const auto end = std::to_chars(label, label + sizeof label, level).ptr;
    TextOutA(dc, x, kLabelTop, label, int(end - label));
}

// Only a count that wrapped past 2^31 gives a length this far out of the
// window; it is kept within the coordinate range.
int BarTop(int32_t length) {
    return int(std::clamp<int64_t>(int64_t(kBaseline) - length, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max()));
}

void PaintChart(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HPEN pen = CreatePenIndirect(&kChartPen);
    SelectObject(dc, pen);

    Line(dc, kFirstX, kBaseline, kAxisEnd, kBaseline);
    const std::array<int32_t, 256> lengths = BarLengths(HistogramStats);
    int x = kFirstX;
    for (int level = 0; level < 256; ++level, x += kBarSpacing) {
        Line(dc, x, kBaseline, x, BarTop(lengths[level]));
        if (level % kLevelsPerTick == 0) Tick(dc, x, level);
    }
    Tick(dc, x, 256);  // x is 514 here: the end of the scale

    EndPaint(window, &paint);
    DeleteObject(pen);
}

}  // namespace

LRESULT CALLBACK HistogramWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) PaintChart(window);
    return DefWindowProcA(window, message, wParam, lParam);
}

ATOM RegisterHistogramWindowClass(HINSTANCE instance) {
    WNDCLASSA popupClass = {};
    popupClass.style = CS_HREDRAW | CS_VREDRAW;
    popupClass.lpfnWndProc = HistogramWndProc;
    popupClass.hInstance = instance;
    popupClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    popupClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    popupClass.lpszClassName = kPopupClassName;
    return RegisterClassA(&popupClass);
}
