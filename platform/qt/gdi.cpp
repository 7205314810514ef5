// GDI: stock objects, palettes, device bitmaps, device contexts and block copies.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

#include "platform/dib/dib_decode.h"
#include "platform/packed_blocks.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/window_objects.h"

namespace {

std::unordered_set<GdiObject*>& LiveObjects() {
    static std::unordered_set<GdiObject*> objects;
    return objects;
}

std::unordered_set<DeviceContext*>& LiveContexts() {
    static std::unordered_set<DeviceContext*> contexts;
    return contexts;
}

// Stock objects are made once and never freed.
template <class T>
T* MakeStock() {
    T* object = new T;
    object->stock = true;
    return object;
}

static_assert(sizeof(RGBQUAD) == sizeof(DibTableEntry));

}  // namespace

GdiObject::GdiObject(Kind k) : kind(k) { LiveObjects().insert(this); }

GdiObject::~GdiObject() { LiveObjects().erase(this); }

GdiObject* LiveGdiObject(const void* handle) {
    auto* candidate = static_cast<GdiObject*>(const_cast<void*>(handle));
    return handle && LiveObjects().count(candidate) ? candidate : nullptr;
}

// Win32's DEFAULT_PALETTE: what a context holds before SelectPalette. Its
// entries play no part on a true-color display.
Palette* StockPalette() {
    static Palette* palette = MakeStock<Palette>();
    return palette;
}

Pen* StockBlackPen() {
    static Pen* pen = MakeStock<Pen>();
    return pen;
}

Brush* StockWhiteBrush() {
    static Brush* brush = [] {
        Brush* b = MakeStock<Brush>();
        b->color = RGB(255, 255, 255);
        return b;
    }();
    return brush;
}

// What a new memory context holds: one black pixel.
Bitmap* StockBitmap() {
    static Bitmap* bitmap = [] {
        Bitmap* b = MakeStock<Bitmap>();
        b->picture = QImage(1, 1, QImage::Format_RGB32);
        b->picture.fill(Qt::black);
        return b;
    }();
    return bitmap;
}

QRgb ColorOf(COLORREF color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

DeviceContext::DeviceContext(Window* target, bool isMemory)
    : window(target),
      memory(isMemory),
      bitmap(isMemory ? StockBitmap() : nullptr),
      palette(StockPalette()),
      pen(StockBlackPen()) {
    LiveContexts().insert(this);
}

DeviceContext::~DeviceContext() { LiveContexts().erase(this); }

QImage* DeviceContext::Target() {
    if (memory) return &bitmap->picture;
    return window ? &window->Surface() : nullptr;
}

DeviceContext* LiveDeviceContext(HDC dc) {
    auto* candidate = reinterpret_cast<DeviceContext*>(dc);
    return dc && LiveContexts().count(candidate) ? candidate : nullptr;
}

HDC NewDeviceContext(Window* target, bool isMemory) {
    try {
        return HandleOf(new DeviceContext(target, isMemory));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ForgetWindowInDeviceContexts(Window* window) {
    for (DeviceContext* dc : LiveContexts())
        if (dc->window == window) dc->window = nullptr;
}

// ---- the calls -------------------------------------------------------------

HGDIOBJ WINAPI GetStockObject(int object) {
    return object == WHITE_BRUSH ? HandleOf<HGDIOBJ>(StockWhiteBrush()) : nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiObject* o = LiveGdiObject(object);
    if (!o) return FALSE;
    if (o->stock) return TRUE;
    // A context still holding it falls back to its stock object.
    for (DeviceContext* dc : LiveContexts()) {
        if (dc->bitmap == o) dc->bitmap = StockBitmap();
        if (dc->palette == o) dc->palette = StockPalette();
        if (dc->pen == o) dc->pen = StockBlackPen();
    }
    delete o;
    return TRUE;
}

// No memory for the palette: none, as Win32 reports it.
HPALETTE WINAPI CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette) return nullptr;
    try {
        auto palette = std::make_unique<Palette>();
        palette->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
        return HandleOf<HPALETTE>(palette.release());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    DeviceContext* context = LiveDeviceContext(dc);
    Palette* p = LiveAs<Palette>(palette, GdiObject::Kind::Palette);
    if (!context || !p) return nullptr;
    Palette* previous = context->palette;
    context->palette = p;
    return HandleOf<HPALETTE>(previous);
}

// On a true-color display the device bitmap carries its own colors, so
// realizing maps nothing; it reports the palette's size.
UINT WINAPI RealizePalette(HDC dc) {
    DeviceContext* context = LiveDeviceContext(dc);
    return context ? UINT(context->palette->entries.size()) : 0;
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
    input.header = {header->biWidth, header->biHeight, header->biBitCount, header->biClrUsed};
    input.table = reinterpret_cast<const DibTableEntry*>(info->bmiColors);
    input.tableEntries = uint32_t(std::min<size_t>(DibTableCount(input.header),
                                                   (infoBytes - sizeof(BITMAPINFOHEADER)) / sizeof(RGBQUAD)));
    input.bits = static_cast<const uint8_t*>(bits);
    input.bitsLength = PackedBlock::BytesFrom(bits);
    try {
        std::optional<DibPicture> picture = DecodeDib(input);
        if (!picture) return nullptr;
        auto bitmap = std::make_unique<Bitmap>();
        if (picture->width > 0 && picture->height > 0) {
            uint32_t* pixels = picture->pixels.get();
            bitmap->picture =
                QImage(reinterpret_cast<uchar*>(pixels), picture->width, picture->height,
                       qsizetype(picture->width) * 4, QImage::Format_RGB32, FreePixelBlock, pixels);
            if (bitmap->picture.isNull()) return nullptr;
            picture->pixels.release();  // the picture owns them now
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
    switch (o->kind) {
        case GdiObject::Kind::Bitmap:
            if (!context->memory) return nullptr;  // only memory contexts take bitmaps
            previous = context->bitmap;
            context->bitmap = static_cast<Bitmap*>(o);
            break;
        case GdiObject::Kind::Pen:
            previous = context->pen;
            context->pen = static_cast<Pen*>(o);
            break;
        case GdiObject::Kind::Brush:    // brushes paint class backgrounds only; no drawing fills
        case GdiObject::Kind::Palette:  // palettes go through SelectPalette
            return nullptr;
    }
    return HandleOf<HGDIOBJ>(previous);
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop) {
    DeviceContext* to = LiveDeviceContext(dest);
    DeviceContext* from = LiveDeviceContext(source);
    if (!to || !from || rop != SRCCOPY) return FALSE;
    QImage* target = to->Target();
    QImage* origin = from->Target();
    if (!target || !origin || target->isNull() || origin->isNull()) return TRUE;
    const QImage sameImageCopy = target == origin ? origin->copy() : QImage();
    const QImage& src = target == origin ? sameImageCopy : *origin;

    // Clip to both pictures, in 64 bits so that no coordinate can wrap.
    int64_t dx = x, dy = y, sx = sourceX, sy = sourceY, w = width, h = height;
    auto clipStart = [](int64_t& a, int64_t& b, int64_t& length) {
        const int64_t shift = std::max<int64_t>({0, -a, -b});
        a += shift;
        b += shift;
        length -= shift;
    };
    clipStart(dx, sx, w);
    clipStart(dy, sy, h);
    w = std::min({w, int64_t(target->width()) - dx, int64_t(src.width()) - sx});
    h = std::min({h, int64_t(target->height()) - dy, int64_t(src.height()) - sy});
    if (w <= 0 || h <= 0) return TRUE;

    for (int64_t row = 0; row < h; ++row) {
        const auto* fromRow = reinterpret_cast<const uint32_t*>(src.constScanLine(int(sy + row))) + sx;
        auto* toRow = reinterpret_cast<uint32_t*>(target->scanLine(int(dy + row))) + dx;
        std::memcpy(toRow, fromRow, size_t(w) * 4);
    }
    return TRUE;
}
