// What GDI handles stand for: palettes, device bitmaps, pens, brushes and
// device contexts, as plain objects behind opaque pointers, whatever toolkit
// shows them.
#pragma once

#include <vector>

#include "platform/core/picture.h"
#include "platform/win32.h"

class TopWindow;

struct GdiObject {
    enum class ObjectKind { Palette, Bitmap, Pen, Brush };
    explicit GdiObject(ObjectKind k);  // registers the object as a live handle
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const ObjectKind Kind;
    bool Stock = false;  // stock objects outlive every DeleteObject
};

struct Palette : GdiObject {
    Palette() : GdiObject(ObjectKind::Palette) {}
    std::vector<PALETTEENTRY> Entries;
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(ObjectKind::Bitmap) {}
    Picture Bits;
};

struct Pen : GdiObject {
    Pen() : GdiObject(ObjectKind::Pen) {}
    COLORREF Color = 0;
};

struct Brush : GdiObject {
    Brush() : GdiObject(ObjectKind::Brush) {}
    COLORREF Color = 0;
};

// The live object a handle names, or null for a stale or foreign handle.
GdiObject* LiveGdiObject(const void* handle);
template <class T>
T* LiveAs(const void* handle, GdiObject::ObjectKind kind) {
    GdiObject* object = LiveGdiObject(handle);
    return object && object->Kind == kind ? static_cast<T*>(object) : nullptr;
}
template <class Handle>
Handle HandleOf(GdiObject* object) {
    return reinterpret_cast<Handle>(object);
}

// The stock objects, made once and never freed: Win32's DEFAULT_PALETTE,
// the black pen, the white brush, and what a new memory context holds (one
// black pixel).
Palette* StockPalette();
Pen* StockBlackPen();
Brush* StockWhiteBrush();
Bitmap* StockBitmap();

// The pixel a class background brush paints; white for none.
uint32_t BrushPixel(HBRUSH brush);

// A device context: a window's client surface, or a memory context drawing
// on the bitmap selected into it.
struct DeviceContext {
    // A window's context (no window: one that draws nowhere), or a memory one.
    DeviceContext(TopWindow* target, bool isMemory);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // The picture drawing lands on; null when there is none.
    Picture* Target();
    // The point of the context's coordinates that the target's top-left
    // pixel is: a window's surface origin, else (0, 0).
    POINT TargetOrigin() const;

    TopWindow* Window;  // cleared if the window goes first
    bool Memory;
    Bitmap* SelectedBitmap;
    Palette* SelectedPalette;
    Pen* SelectedPen;
    POINT Position = {0, 0};
};

DeviceContext* LiveDeviceContext(HDC dc);
inline HDC HandleOf(DeviceContext* dc) { return reinterpret_cast<HDC>(dc); }

// A new context's handle; none when there is no memory for one, as Win32
// reports it.
HDC NewDeviceContext(TopWindow* target, bool isMemory);

// Every context still drawing on window stops doing so.
void ForgetWindowInDeviceContexts(TopWindow* window);
// A context still holding object (being deleted) falls back to its stock object.
void DropFromDeviceContexts(const GdiObject* object);
