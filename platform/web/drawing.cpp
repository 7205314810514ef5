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
    // In the target's coordinates, clipped to it, in 64 bits.
    const POINT origin = context->TargetOrigin();
    const int64_t at = int64_t(x) - origin.x, atTop = int64_t(y) - origin.y;
    const int64_t left = std::max<int64_t>(at, 0), top = std::max<int64_t>(atTop, 0);
    const int64_t right = std::min<int64_t>(at + width, target->Width);
    const int64_t bottom = std::min<int64_t>(atTop + height, target->Height);
    if (right <= left) return TRUE;
    for (int64_t row = top; row < bottom; ++row)
        std::copy(rendered.Row(int(row - atTop)) + (left - at), rendered.Row(int(row - atTop)) + (right - at),
                  target->Row(int(row)) + left);
    return TRUE;
}
