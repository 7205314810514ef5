// GDI calls: stock objects, palettes, device bitmaps, device contexts,
// block copies, pens and lines, on the objects of gdi_objects.h. Text, which
// needs the toolkit's fonts, is the backend's.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/core/device_pixels.h"
#include "platform/core/gdi_objects.h"
#include "platform/core/line_raster.h"
#include "platform/core/message_loop.h"
#include "platform/core/top_window.h"
#include "platform/dib/dib_decode.h"
#include "platform/packed_blocks.h"

HGDIOBJ WINAPI GetStockObject(int object) {
    return object == WHITE_BRUSH ? HandleOf<HGDIOBJ>(StockWhiteBrush()) : nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiObject* o = LiveGdiObject(object);
    if (!o) return FALSE;
    if (o->Stock) return TRUE;
    DropFromDeviceContexts(o);
    delete o;
    return TRUE;
}

// No memory for the palette: none, as Win32 reports it.
HPALETTE WINAPI CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette) return nullptr;
    try {
        auto palette = std::make_unique<Palette>();
        palette->Entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
        return HandleOf<HPALETTE>(palette.release());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    DeviceContext* context = LiveDeviceContext(dc);
    Palette* p = LiveAs<Palette>(palette, GdiObject::ObjectKind::Palette);
    if (!context || !p) return nullptr;
    Palette* previous = context->SelectedPalette;
    context->SelectedPalette = p;
    return HandleOf<HPALETTE>(previous);
}

// Every surface is true color: the device bitmap carries its own colors, so
// realizing maps nothing; it reports the palette's size.
UINT WINAPI RealizePalette(HDC dc) {
    DeviceContext* context = LiveDeviceContext(dc);
    return context ? UINT(context->SelectedPalette->Entries.size()) : 0;
}

// Only the initialized form (CBM_INIT, DIB_RGB_COLORS) is provided: the
// device bitmap is the decoded picture. It reads the header, the table and
// the bits only inside the blocks the caller named (platform/packed_blocks.h),
// and, as Win32 calls do, reports running out of memory as no bitmap.
HBITMAP WINAPI CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
    if (!header || !(init & CBM_INIT) || !bits || !info || usage != DIB_RGB_COLORS) return nullptr;
    const size_t infoBytes = PackedBlock::BytesFrom(info);
    if (PackedBlock::BytesFrom(header) < sizeof(BITMAPINFOHEADER) || infoBytes < sizeof(BITMAPINFOHEADER))
        return nullptr;
    DibInput input;
    input.Header = {header->biWidth, header->biHeight, header->biBitCount, header->biClrUsed};
    input.Table = reinterpret_cast<const DibTableEntry*>(info->bmiColors);
    input.TableEntries = uint32_t(std::min<size_t>(DibTableCount(input.Header),
                                                   (infoBytes - sizeof(BITMAPINFOHEADER)) / sizeof(RGBQUAD)));
    input.Bits = static_cast<const uint8_t*>(bits);
    input.BitsLength = PackedBlock::BytesFrom(bits);
    BeforeLongWork();
    try {
        std::optional<DibPicture> decoded = DecodeDib(input, kDevicePixelOrder, BeforeLongWork);
        if (!decoded) return nullptr;
        auto bitmap = std::make_unique<Bitmap>();
        if (decoded->Width > 0 && decoded->Height > 0) {
            Picture& picture = bitmap->Bits;
            picture.Width = decoded->Width;
            picture.Height = decoded->Height;
            picture.Pixels = std::move(decoded->Pixels);
        }
        return HandleOf<HBITMAP>(bitmap.release());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HDC WINAPI CreateCompatibleDC(HDC) { return NewDeviceContext(nullptr, true); }

BOOL WINAPI DeleteDC(HDC dc) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return FALSE;
    delete context;
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = LiveDeviceContext(dc);
    GdiObject* o = LiveGdiObject(object);
    if (!context || !o) return nullptr;
    GdiObject* previous = nullptr;
    switch (o->Kind) {
        case GdiObject::ObjectKind::Bitmap:
            if (!context->Memory) return nullptr;  // only memory contexts take bitmaps
            previous = context->SelectedBitmap;
            context->SelectedBitmap = static_cast<Bitmap*>(o);
            break;
        case GdiObject::ObjectKind::Pen:
            previous = context->SelectedPen;
            context->SelectedPen = static_cast<Pen*>(o);
            break;
        case GdiObject::ObjectKind::Brush:    // brushes paint class backgrounds only; no drawing fills
        case GdiObject::ObjectKind::Palette:  // palettes go through SelectPalette
            return nullptr;
    }
    return HandleOf<HGDIOBJ>(previous);
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop) {
    DeviceContext* to = LiveDeviceContext(dest);
    DeviceContext* from = LiveDeviceContext(source);
    if (!to || !from || rop != SRCCOPY) return FALSE;
    Picture* target = to->Target();
    Picture* origin = from->Target();
    if (!target || !origin || origin->Empty()) return TRUE;
    const Picture sameImageCopy = target == origin ? origin->Copy() : Picture();
    const Picture& src = target == origin ? sameImageCopy : *origin;

    // Clip to the source, in 64 bits so that no coordinate can wrap.
    int64_t dx = x, dy = y, sx = sourceX, sy = sourceY, w = width, h = height;
    auto clipStart = [](int64_t& a, int64_t& b, int64_t& length) {
        const int64_t shift = std::max<int64_t>({0, -a, -b});
        a += shift;
        b += shift;
        length -= shift;
    };
    clipStart(dx, sx, w);
    clipStart(dy, sy, h);
    w = std::min(w, int64_t(src.Width) - sx);
    h = std::min(h, int64_t(src.Height) - sy);
    if (w <= 0 || h <= 0) return TRUE;
    if (!to->Memory && to->Window) to->Window->GrowTo(dx + w, dy + h);
    // Then to the target, in its own coordinates.
    const POINT targetOrigin = to->TargetOrigin();
    dx -= targetOrigin.x;
    dy -= targetOrigin.y;
    clipStart(dx, sx, w);
    clipStart(dy, sy, h);
    w = std::min(w, int64_t(target->Width) - dx);
    h = std::min(h, int64_t(target->Height) - dy);
    if (w <= 0 || h <= 0) return TRUE;

    for (int64_t row = 0; row < h; ++row)
        std::memcpy(target->Row(int(dy + row)) + dx, src.Row(int(sy + row)) + sx, size_t(w) * 4);
    return TRUE;
}

// Every pen draws solid and one pixel wide, as the chart's pen does.
HPEN WINAPI CreatePenIndirect(const LOGPEN* logPen) {
    if (!logPen) return nullptr;
    auto* pen = new Pen;
    pen->Color = logPen->lopnColor;
    return HandleOf<HPEN>(pen);
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->Position;
    context->Position = {x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return FALSE;
    if (Picture* target = context->Target(); target && !target->Empty()) {
        const uint32_t color = DevicePixel(context->SelectedPen->Color);
        const POINT origin = context->TargetOrigin();
        ForEachLinePixelWithin(context->Position.x, context->Position.y, x, y, origin.x, origin.y,
                               target->Width, target->Height,
                               [&](int px, int py) { target->Row(py)[px] = color; });
    }
    context->Position = {x, y};
    return TRUE;
}
