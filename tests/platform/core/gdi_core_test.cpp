// The toolkit-free GDI calls on a backend of the test's own: pixels in the
// backend's order, and a window whose client area a blit may grow.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/device_pixels.h"
#include "platform/core/gdi_objects.h"
#include "platform/core/message_loop.h"
#include "platform/core/top_window.h"
#include "platform/core/window_handle.h"
#include "platform/packed_blocks.h"

// The test's pixel order is not the decoder's default, so that a call that
// decodes in another order than the backend's shows.
uint32_t DevicePixel(COLORREF color) { return 0xFF000000u | (color & 0x00FFFFFFu); }
const DibPixelOrder kDevicePixelOrder = DibPixelOrder::Bgr;
void BeforeLongWork() {}

namespace {

constexpr uint32_t kBackground = 0xAAFFFFFFu;

// A window whose surface grows to what is blitted, up to GrowLimit a side.
class GrowingWindow : public TopWindow {
  public:
    GrowingWindow(int width, int height, int limit) : GrowLimit(limit) {
        Surface().Resize(width, height, kBackground);
    }
    LRESULT Receive(UINT, WPARAM, LPARAM) override { return 0; }
    bool NeedsPaint() const override { return false; }
    bool Show(int) override { return false; }
    void PaintNow() override {}
    void Invalidate(bool) override {}
    bool BeginPainting() override { return false; }
    void Destroy() override {}
    void GrowTo(int64_t right, int64_t bottom) override {
        Asked.push_back({int(right), int(bottom)});
        Surface().Resize(std::max(Surface().Width, int(std::min<int64_t>(right, GrowLimit))),
                         std::max(Surface().Height, int(std::min<int64_t>(bottom, GrowLimit))), kBackground);
    }
    void Drawn() override {}
    void ScrollTo(POINT origin) { MoveSurfaceOrigin(origin); }

    int GrowLimit;
    std::vector<POINT> Asked;
};

// A memory context holding a 24-bit device bitmap of width x height whose
// pixel (x, y) is RGB(x, y, 7).
HDC SourceContext(int width, int height, HBITMAP& bitmap) {
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> packed(sizeof(BITMAPINFOHEADER) + stride * size_t(height));
    auto* info = reinterpret_cast<BITMAPINFO*>(packed.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 24;
    uint8_t* bits = packed.data() + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bits + size_t(height - 1 - y) * stride + size_t(x) * 3;
            p[0] = 7, p[1] = uint8_t(y), p[2] = uint8_t(x);
        }
    const PackedBlock block(packed.data(), packed.size());
    bitmap = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    return dc;
}

// Every pixel of the window's surface: the 5 x 4 SourceContext bitmap with
// its top left corner at (left, top), the background elsewhere.
void ExpectSourceAt(GrowingWindow& window, int left, int top) {
    for (int y = 0; y < window.Surface().Height; ++y)
        for (int x = 0; x < window.Surface().Width; ++x) {
            const int sx = x - left, sy = y - top;
            const bool inside = sx >= 0 && sy >= 0 && sx < 5 && sy < 4;
            const uint32_t expected = inside ? DevicePixel(RGB(sx, sy, 7)) : kBackground;
            ASSERT_EQ(window.Surface().Row(y)[x], expected) << "pixel " << x << "," << y;
        }
}

TEST(CoreBitBlt, AsksTheWindowToGrowToTheClippedSourceThenClipsToWhatItGrew) {
    struct Case {
        int X, Y, Limit;
        POINT Asked;
        int Width, Height;  // the surface after
    };
    // A 5 x 4 bitmap into a 3 x 3 window.
    const Case cases[] = {
        {0, 0, 100, {5, 4}, 5, 4},   // grows to the whole bitmap
        {2, 1, 100, {7, 5}, 7, 5},   // and to where it is put
        {-3, 0, 100, {2, 4}, 3, 4},  // the part left of the client is not asked for
        {0, 0, 4, {5, 4}, 4, 4},     // a window that cannot grow enough clips
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.X << "," << c.Y << " limit " << c.Limit);
        HBITMAP bitmap = nullptr;
        HDC source = SourceContext(5, 4, bitmap);
        ASSERT_NE(bitmap, nullptr);
        GrowingWindow window(3, 3, c.Limit);
        HDC dc = NewDeviceContext(&window, false);
        EXPECT_TRUE(BitBlt(dc, c.X, c.Y, 100, 100, source, 0, 0, SRCCOPY));
        ASSERT_EQ(window.Asked.size(), 1u);
        EXPECT_EQ(window.Asked[0].x, c.Asked.x);
        EXPECT_EQ(window.Asked[0].y, c.Asked.y);
        ASSERT_EQ(window.Surface().Width, c.Width);
        ASSERT_EQ(window.Surface().Height, c.Height);
        ExpectSourceAt(window, c.X, c.Y);
        DeleteDC(dc);
        DeleteDC(source);
        DeleteObject(bitmap);
    }
}

// A surface that holds only the part of the client area scrolled into view
// gets the blit's pixels that land there; growing is still asked for in the
// client area's coordinates.
TEST(CoreBitBlt, DrawsOnTheScrolledPartOfTheClientAreaOnly) {
    struct Case {
        int X, Y;
        POINT Origin;
    };
    // A 5 x 4 bitmap into a 3 x 3 surface that cannot grow.
    const Case cases[] = {{0, 0, {0, 0}}, {0, 0, {2, 1}}, {0, 0, {4, 3}}, {1, 0, {2, 2}}, {-2, 1, {0, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "at " << c.X << "," << c.Y << " from " << c.Origin.x << "," << c.Origin.y);
        HBITMAP bitmap = nullptr;
        HDC source = SourceContext(5, 4, bitmap);
        ASSERT_NE(bitmap, nullptr);
        GrowingWindow window(3, 3, 3);
        window.ScrollTo(c.Origin);
        HDC dc = NewDeviceContext(&window, false);
        EXPECT_TRUE(BitBlt(dc, c.X, c.Y, 100, 100, source, 0, 0, SRCCOPY));
        ASSERT_EQ(window.Asked.size(), 1u);
        EXPECT_EQ(window.Asked[0].x, c.X + 5);
        EXPECT_EQ(window.Asked[0].y, c.Y + 4);
        ASSERT_EQ(window.Surface().Width, 3);
        ASSERT_EQ(window.Surface().Height, 3);
        ExpectSourceAt(window, c.X - c.Origin.x, c.Y - c.Origin.y);
        DeleteDC(dc);
        DeleteDC(source);
        DeleteObject(bitmap);
    }
}

TEST(CoreGdi, ContextsForgetTheirWindowAndFallBackToStockObjects) {
    HBITMAP bitmap = nullptr;
    HDC source = SourceContext(2, 2, bitmap);
    GrowingWindow* window = new GrowingWindow(2, 2, 2);
    HDC dc = NewDeviceContext(window, false);
    ForgetWindowInDeviceContexts(window);
    delete window;
    EXPECT_TRUE(BitBlt(dc, 0, 0, 2, 2, source, 0, 0, SRCCOPY));  // draws nowhere

    // Deleting the selected bitmap leaves the stock one: one black pixel.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    GrowingWindow target(2, 2, 2);
    HDC targetDc = NewDeviceContext(&target, false);
    EXPECT_TRUE(BitBlt(targetDc, 0, 0, 2, 2, source, 0, 0, SRCCOPY));
    EXPECT_EQ(target.Surface().Row(0)[0], DevicePixel(RGB(0, 0, 0)));
    EXPECT_EQ(target.Surface().Row(0)[1], kBackground);
    DeleteDC(targetDc);
    DeleteDC(dc);
    DeleteDC(source);
}

}  // namespace

HWND CreateTopWindow(const WindowClass&, HWND, const char*, CreateGeometry) { return nullptr; }
