// GDI drawing: pens, lines and text on a context's picture.
#include <algorithm>
#include <memory>

#include "platform/core/line_raster.h"
#include "platform/web/gdi_objects.h"
#include "platform/web/page.h"

// Every pen draws solid and one pixel wide, as the chart's pen does.
HPEN WINAPI CreatePenIndirect(const LOGPEN* logPen) {
    if (!logPen) return nullptr;
    auto* pen = new Pen;
    pen->color = logPen->lopnColor;
    return HandleOf<HPEN>(pen);
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->position;
    context->position = {x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return FALSE;
    if (Picture* target = context->Target(); target && !target->Empty()) {
        const uint32_t color = PixelOf(context->pen->color);
        ForEachLinePixelWithin(context->position.x, context->position.y, x, y, target->width, target->height,
                               [&](int px, int py) { target->Row(py)[px] = color; });
    }
    context->position = {x, y};
    return TRUE;
}

// The context's default font is the page's (see page.js); text is black on
// an opaque white background, its top left corner at (x, y).
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context || !text || length < 0) return FALSE;
    Picture* target = context->Target();
    if (!target || target->Empty() || length == 0) return TRUE;
    int width = 0, height = 0;
    page::TextSize(text, length, width, height);
    if (width <= 0 || height <= 0) return TRUE;
    Picture rendered;
    rendered.width = width;
    rendered.height = height;
    rendered.pixels = std::make_unique<uint32_t[]>(rendered.Count());
    page::RenderText(text, length, rendered.pixels.get(), width, height);
    // Clipped to the target, in 64 bits.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, target->width);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, target->height);
    if (right <= left) return TRUE;
    for (int64_t row = top; row < bottom; ++row)
        std::copy(rendered.Row(int(row - y)) + (left - x), rendered.Row(int(row - y)) + (right - x),
                  target->Row(int(row)) + left);
    return TRUE;
}
