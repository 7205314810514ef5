// GDI text on a context's picture, in the page's fonts.
#include <algorithm>
#include <memory>

#include "platform/core/gdi_objects.h"
#include "platform/web/page.h"

// The context's default font is the page's (see site/drawing.js); text is black on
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
    if (!rendered.Resize(width, height, 0)) return FALSE;
    page::RenderText(text, length, rendered.Pixels.get(), width, height);
    // Clipped to the target, in 64 bits.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, target->Width);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, target->Height);
    if (right <= left) return TRUE;
    for (int64_t row = top; row < bottom; ++row)
        std::copy(rendered.Row(int(row - y)) + (left - x), rendered.Row(int(row - y)) + (right - x),
                  target->Row(int(row)) + left);
    return TRUE;
}
