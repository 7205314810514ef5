// GDI on the platform layer: device bitmaps, palettes, contexts, block
// copies, lines and text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <utility>

#include "tests/support/test_window.h"

// Exercises the GDI calls on small known pictures and checks the outcome pixel by pixel.
// SolidImage builds packed 24-bit data, MakeBitmap turns it into a handle, and Canvas selects such
// a bitmap into a memory context, to be drawn on and read back as a QImage. PixelsOf then finds
// where a color landed. Contexts are deleted before the bitmaps selected into them. The printer
// stands in the global namespace, where QPoint lives, so that gtest finds it and shows failing
// points as coordinates.
static void PrintTo(const QPoint& p, std::ostream* out) { *out << "(" << p.x() << ", " << p.y() << ")"; }

namespace {

// A packed 24-bit image of one color: info header, no table, rows.
struct PackedImage {
    // Zeroed, so compression stays BI_RGB and the color count 0; SolidImage sets only the rest.
    BITMAPINFO info = {};
    std::vector<uint8_t> rows;
};

PackedImage SolidImage(int width, int height, BYTE red, BYTE green, BYTE blue) {
    PackedImage p;
    p.info.bmiHeader.biSize = 40;
    p.info.bmiHeader.biWidth = width;
    p.info.bmiHeader.biHeight = height;
    p.info.bmiHeader.biPlanes = 1;
    p.info.bmiHeader.biBitCount = 24;
    // Rows are padded to a multiple of 4 bytes: width 3 needs 72 bits, (72 + 31) / 32 * 4 = 12
    // bytes, 9 of color and 3 of padding.
    const size_t rowBytes = size_t((width * 24 + 31) / 32 * 4);
    p.rows.assign(rowBytes * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = p.rows.data() + size_t(y) * rowBytes + size_t(x) * 3;
            pixel[0] = blue, pixel[1] = green, pixel[2] = red;
        }
    return p;
}

HBITMAP MakeBitmap(const PackedImage& p) {
    // CBM_INIT has the rows read during the call. Canvas passes a temporary image, gone right
    // after, so the bitmap cannot lean on the caller's memory.
    return CreateDIBitmap(nullptr, &p.info.bmiHeader, CBM_INIT, p.rows.data(), &p.info, DIB_RGB_COLORS);
}

// A memory context drawing on a fresh white bitmap of the size.
struct Canvas {
    Canvas(int width, int height) : bitmap(MakeBitmap(SolidImage(width, height, 255, 255, 255))) {
        // The context's member initializer has already run here, so both handles exist.
        SelectObject(dc, bitmap);
    }
    ~Canvas() {
        // Win32 does not delete a bitmap that is still selected into a context, hence this order.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    QImage Picture() const { return BitmapPicture(bitmap); }

    HBITMAP bitmap;
    HDC dc = CreateCompatibleDC(nullptr);
};

// Goes row by row, left to right, so expected lists must be sorted by y, then x.
std::vector<QPoint> PixelsOf(const QImage& image, QRgb color) {
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) points.push_back({x, y});
    return points;
}

TEST(CreateDIBitmap, EightBitsThroughTheCallDecodeBottomUpWithTheCallersTable) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD table[3];
    } info = {};
    info.header.biSize = 40;
    info.header.biWidth = 2;
    info.header.biHeight = 2;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 3;
    // RGBQUAD is ordered blue, green, red. Entry 1 is left zero, which is black.
    info.table[0] = {0, 0, 255, 0};                                 // red
    info.table[2] = {255, 0, 0, 0};                                 // blue
    // The first four bytes are the bottom row: indices 2 and 200, then two bytes of padding that
    // must not show up as pixels.
    const uint8_t rows[] = {2, 200, 0xEE, 0xEE, 0, 1, 0xEE, 0xEE};  // 200: no entry
    HBITMAP bitmap = CreateDIBitmap(nullptr, &info.header, CBM_INIT, rows,
                                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
    const QImage picture = BitmapPicture(bitmap);
    ASSERT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(0, 1), qRgb(0, 0, 255));
    // Index 200 lies past the three entries and comes out black.
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(BitmapPicture(bitmap).isNull());  // the handle is gone

    // Only the depth changes from the call that worked, so the null result is due to it alone.
    info.header.biBitCount = 16;
    EXPECT_EQ(CreateDIBitmap(nullptr, &info.header, CBM_INIT, rows,
                             reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS),
              nullptr);
}

TEST(Palettes, CopyTheirEntriesAndSelectLikeWin32) {
    // LOGPALETTE has room for one entry; the two after it make the table of three, so more[1] is
    // entry 2.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } log = {};
    log.head.palVersion = 0x300;
    log.head.palNumEntries = 3;
    log.head.palPalEntry[0] = {1, 2, 3, 0};
    log.more[1] = {7, 8, 9, 0};
    HPALETTE palette = CreatePalette(&log.head);
    log.more[1].peRed = 99;  // the palette keeps its own copy
    const std::vector<PALETTEENTRY> entries = PaletteOf(palette);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].peBlue, 3);
    EXPECT_EQ(entries[2].peRed, 7);

    HWND window = CreateTestWindow();
    HDC dc = GetDC(window);
    HPALETTE stock = SelectPalette(dc, palette, FALSE);
    ASSERT_NE(stock, nullptr);  // the default palette a context starts with
    EXPECT_EQ(RealizePalette(dc), 3u);
    // Getting the palette back proves it was selected, and frees it from this context.
    EXPECT_EQ(SelectPalette(dc, stock, FALSE), palette);
    ReleaseDC(window, dc);

    EXPECT_TRUE(DeleteObject(stock));  // ignored for a stock object
    // A second context starting with the same handle shows the stock palette outlived the delete.
    HDC again = GetDC(window);
    EXPECT_EQ(SelectPalette(again, palette, FALSE), stock);
    ReleaseDC(window, again);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_FALSE(DeleteObject(palette));
}

TEST(BitBlt, CopiesTheSelectedBitmapClippedToBothPictures) {
    // A 3 x 2 source whose pixel (x, y) has red 10x + y.
    PackedImage source = SolidImage(3, 2, 0, 0, 0);
    const size_t rowBytes = 12;
    // Rows are stored bottom-up, so picture row y is at 1 - y, and red is the third byte. Pixel
    // (2, 1) is at 0 * 12 + 6 + 2 = 8 and gets 21.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.rows[(1 - y) * rowBytes + x * 3 + 2] = uint8_t(10 * x + y);
    HBITMAP bitmap = MakeBitmap(source);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    EXPECT_NE(previous, nullptr);  // a new memory context holds a stock bitmap

    struct Case {
        int x, y, width, height, sourceX, sourceY;
        int area;                                    // pixels copied
        std::vector<std::pair<QPoint, int>> copied;  // destination pixel, red of its source
    };
    // In the second case destination (0, 0) takes source (1, 1), red 11, and only (2, 1) is left
    // beside it. In the third, source column 0 lands at x 3, as column -1 would be at 2.
    const Case cases[] = {
        {0, 0, 3, 2, 0, 0, 6, {{{0, 0}, 0}, {{2, 1}, 21}}},
        {-1, -1, 10, 10, 0, 0, 2, {{{0, 0}, 11}, {{1, 0}, 21}}},  // destination starts outside
        {2, 2, 10, 10, -1, 0, 6, {{{3, 2}, 0}, {{5, 3}, 21}}},    // source starts outside
        {3, 3, 5, 5, 2, 1, 1, {{{3, 3}, 21}}},                    // one pixel left
        {0, 0, 3, 2, 3, 0, 0, {}},                                // nothing of the source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " from " << c.sourceX << "," << c.sourceY);
        Canvas canvas(6, 4);
        // Succeeds even when clipping leaves nothing to copy, as in the last case.
        EXPECT_TRUE(BitBlt(canvas.dc, c.x, c.y, c.width, c.height, memory, c.sourceX, c.sourceY, SRCCOPY));
        const QImage picture = canvas.Picture();
        // The canvas has 6 * 4 = 24 pixels and no source pixel is white, so whatever is not white
        // was copied.
        EXPECT_EQ(24 - int(PixelsOf(picture, qRgb(255, 255, 255)).size()), c.area);
        for (const auto& [point, red] : c.copied) EXPECT_EQ(picture.pixel(point), qRgb(red, 0, 0));
    }
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST(LineTo, DrawsWithTheSelectedPenUpToOneShortOfTheEndAndMovesThere) {
    Canvas canvas(8, 8);
    const LOGPEN blue = {PS_SOLID, {1, 0}, RGB(0, 0, 255)};
    HPEN pen = CreatePenIndirect(&blue);
    HGDIOBJ stockPen = SelectObject(canvas.dc, pen);
    EXPECT_NE(stockPen, nullptr);

    MoveToEx(canvas.dc, 1, 6, nullptr);
    LineTo(canvas.dc, 1, 2);  // a bar of 4 pixels upward: y 6, 5, 4, 3
    // Draws (1, 2), which the bar left out, then (2, 3), (3, 4) and (4, 5), stopping short of (5,
    // 6).
    LineTo(canvas.dc, 5, 6);  // on from where the bar ended: a diagonal
    POINT at = {};
    // Moving hands back the earlier position: the line's end, though that pixel was not drawn.
    MoveToEx(canvas.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 6);
    EXPECT_EQ(PixelsOf(canvas.Picture(), qRgb(0, 0, 255)),
              (std::vector<QPoint>{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {3, 4}, {1, 5}, {4, 5}, {1, 6}}));

    // The stock black pen again, and a line leaving the picture is clipped.
    EXPECT_EQ(SelectObject(canvas.dc, stockPen), pen);
    MoveToEx(canvas.dc, 6, 7, nullptr);
    LineTo(canvas.dc, 10, 7);
    EXPECT_EQ(PixelsOf(canvas.Picture(), qRgb(0, 0, 0)), (std::vector<QPoint>{{6, 7}, {7, 7}}));
    // The pen can go now that the stock pen has taken its place in the context.
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(TextOutA, BlackTextOnAnOpaqueWhiteBoxAtTheTopLeftCorner) {
    // Blue occurs in neither the text nor its box, so untouched pixels can be told from drawn
    // ones.
    PackedImage blueImage = SolidImage(80, 40, 0, 0, 255);
    HBITMAP bitmap = MakeBitmap(blueImage);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    // The count of 3 leaves out the x; drawing it would spill past the box measured for "240".
    EXPECT_TRUE(TextOutA(dc, 10, 5, "240x", 3));
    const QImage picture = BitmapPicture(bitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);

    const QFontMetrics metrics(QApplication::font());
    const QRect box(10, 5, metrics.horizontalAdvance("240"), metrics.height());
    // A box cut off at the right edge would spoil the pixel count below.
    ASSERT_LT(box.right(), 80);
    int black = 0, white = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (!box.contains(x, y)) {
                ASSERT_EQ(pixel, qRgb(0, 0, 255)) << x << "," << y;
                continue;
            }
            black += pixel == qRgb(0, 0, 0);
            white += pixel == qRgb(255, 255, 255);
        }
    EXPECT_EQ(black + white, box.width() * box.height());  // no blue left inside, no gray
    EXPECT_GT(black, 10);
    EXPECT_GT(white, black);
}

}  // namespace
