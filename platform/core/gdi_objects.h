// What GDI handles stand for: palettes, device bitmaps, pens, brushes and
// device contexts, as plain objects behind opaque pointers, whatever toolkit
// shows them.
#pragma once

#include <vector>

#include "platform/core/picture.h"
#include "platform/win32.h"

class TopWindow;

struct GdiObject {
    enum class Kind { Palette, Bitmap, Pen, Brush };
    explicit GdiObject(Kind k);  // registers the object as a live handle
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const Kind kind;
    bool stock = false;  // stock objects outlive every DeleteObject
};

struct Palette : GdiObject {
    Palette() : GdiObject(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(Kind::Bitmap) {}
    Picture picture;
};

struct Pen : GdiObject {
    Pen() : GdiObject(Kind::Pen) {}
    COLORREF color = 0;
};

struct Brush : GdiObject {
    Brush() : GdiObject(Kind::Brush) {}
    COLORREF color = 0;
};

// The live object a handle names, or null for a stale or foreign handle.
GdiObject* LiveGdiObject(const void* handle);
template <class T>
T* LiveAs(const void* handle, GdiObject::Kind kind) {
    GdiObject* object = LiveGdiObject(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
template <class Handle>
Handle HandleOf(GdiObject* object) {
    return reinterpret_cast<Handle>(object);
}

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

    TopWindow* window;  // cleared if the window goes first
    bool memory;
    Bitmap* bitmap;
    Palette* palette;
    Pen* pen;
    POINT position = {0, 0};
};

DeviceContext* LiveDeviceContext(HDC dc);
inline HDC HandleOf(DeviceContext* dc) { return reinterpret_cast<HDC>(dc); }

// A new context's handle; none when there is no memory for one, as Win32
// reports it.
HDC NewDeviceContext(TopWindow* target, bool isMemory);

// Every context still drawing on window stops doing so.
void ForgetWindowInDeviceContexts(TopWindow* window);
