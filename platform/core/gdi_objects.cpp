/*
 * Keeps the sets of live GDI objects and device contexts against which handles are checked. A
 * handle is the object's own address; constructors enter it and destructors remove it. Contexts do
 * not own what they point to, so a window or object that goes away must first be taken out of
 * them, with stock objects filling the place of a deleted selection.
 */
#include "platform/core/gdi_objects.h"

#include <new>
#include <unordered_set>

#include "platform/core/device_pixels.h"
#include "platform/core/top_window.h"
#include "platform/dib/dib_decode.h"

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
    object->Stock = true;
    return object;
}

// CreateDIBitmap reads an RGBQUAD table through DibTableEntry pointers and counts its entries by
// RGBQUAD's size, so the two must match.
static_assert(sizeof(RGBQUAD) == sizeof(DibTableEntry));

}  // namespace

// Win32's DEFAULT_PALETTE: what a context holds before SelectPalette. Its
// entries play no part on a true-color display.
Palette* StockPalette() {
    static Palette* palette = MakeStock<Palette>();
    return palette;
}

Pen* StockBlackPen() {
    // A Pen's Color starts at 0, which is black, so nothing more is set.
    static Pen* pen = MakeStock<Pen>();
    return pen;
}

Brush* StockWhiteBrush() {
    static Brush* brush = [] {
        Brush* b = MakeStock<Brush>();
        b->Color = RGB(255, 255, 255);
        return b;
    }();
    return brush;
}

// What a new memory context holds: one black pixel.
Bitmap* StockBitmap() {
    static Bitmap* bitmap = [] {
        Bitmap* b = MakeStock<Bitmap>();
        b->Bits.Resize(1, 1, DevicePixel(RGB(0, 0, 0)));
        return b;
    }();
    return bitmap;
}

GdiObject::GdiObject(ObjectKind k) : Kind(k) { LiveObjects().insert(this); }

GdiObject::~GdiObject() { LiveObjects().erase(this); }

GdiObject* LiveGdiObject(const void* handle) {
    auto* candidate = static_cast<GdiObject*>(const_cast<void*>(handle));
    // Only the address is compared; nothing is read through the pointer until the set has
    // confirmed it.
    return handle && LiveObjects().count(candidate) ? candidate : nullptr;
}

uint32_t BrushPixel(HBRUSH brush) {
    const Brush* b = LiveAs<Brush>(brush, GdiObject::ObjectKind::Brush);
    // A stale handle, or one of another kind, also gives white.
    return DevicePixel(b ? b->Color : RGB(255, 255, 255));
}

DeviceContext::DeviceContext(TopWindow* target, bool isMemory)
    : Window(target),
      Memory(isMemory),
      SelectedBitmap(isMemory ? StockBitmap() : nullptr),
      SelectedPalette(StockPalette()),
      SelectedPen(StockBlackPen()) {
    LiveContexts().insert(this);
}

DeviceContext::~DeviceContext() { LiveContexts().erase(this); }

Picture* DeviceContext::Target() {
    // A memory context's bitmap is never null: it starts as the stock one, and
    // DropFromDeviceContexts puts that back.
    if (Memory) return &SelectedBitmap->Bits;
    return Window ? &Window->Surface() : nullptr;
}

POINT DeviceContext::TargetOrigin() const {
    return !Memory && Window ? Window->SurfaceOrigin() : POINT{0, 0};
}

DeviceContext* LiveDeviceContext(HDC dc) {
    auto* candidate = reinterpret_cast<DeviceContext*>(dc);
    return dc && LiveContexts().count(candidate) ? candidate : nullptr;
}

HDC NewDeviceContext(TopWindow* target, bool isMemory) {
    try {
        // The constructor's insertion into the live set can run out of memory too; new then frees
        // the context before the handler returns null.
        return HandleOf(new DeviceContext(target, isMemory));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ForgetWindowInDeviceContexts(TopWindow* window) {
    for (DeviceContext* dc : LiveContexts())
        if (dc->Window == window) dc->Window = nullptr;
}

void DropFromDeviceContexts(const GdiObject* object) {
    for (DeviceContext* dc : LiveContexts()) {
        // Must run before the object is deleted. Making a stock object here adds to the set of
        // objects, not to the contexts being walked.
        if (dc->SelectedBitmap == object) dc->SelectedBitmap = StockBitmap();
        if (dc->SelectedPalette == object) dc->SelectedPalette = StockPalette();
        if (dc->SelectedPen == object) dc->SelectedPen = StockBlackPen();
    }
}
