// GDI on the platform layer: device bitmaps, palettes, contexts, block
// copies, lines and text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <utility>

#include "platform/packed_blocks.h"
#include "tests/support/test_window.h"

static void PrintTo(const QPoint& p, std::ostream* out) { *out << "(" << p.x() << ", " << p.y() << ")"; }

namespace {

// A packed 24-bit image of one color: info header, no table, rows.
struct PackedImage {
    BITMAPINFO Info = {};
    std::vector<uint8_t> Rows;
};

PackedImage SolidImage(int width, int height, BYTE red, BYTE green, BYTE blue) {
    PackedImage p;
    p.Info.bmiHeader.biSize = 40;
    p.Info.bmiHeader.biWidth = width;
    p.Info.bmiHeader.biHeight = height;
    p.Info.bmiHeader.biPlanes = 1;
    p.Info.bmiHeader.biBitCount = 24;
    const size_t rowBytes = size_t((width * 24 + 31) / 32 * 4);
    p.Rows.assign(rowBytes * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = p.Rows.data() + size_t(y) * rowBytes + size_t(x) * 3;
            pixel[0] = blue, pixel[1] = green, pixel[2] = red;
        }
    return p;
}

HBITMAP MakeBitmap(const PackedImage& p) {
    const PackedBlock info(&p.Info, sizeof p.Info), rows(p.Rows.data(), p.Rows.size());
    return CreateDIBitmap(nullptr, &p.Info.bmiHeader, CBM_INIT, p.Rows.data(), &p.Info, DIB_RGB_COLORS);
}

// A memory context drawing on a fresh white bitmap of the size.
struct Canvas {
    Canvas(int width, int height) : Bitmap(MakeBitmap(SolidImage(width, height, 255, 255, 255))) {
        SelectObject(Dc, Bitmap);
    }
    ~Canvas() {
        DeleteDC(Dc);
        DeleteObject(Bitmap);
    }
    QImage Picture() const { return BitmapPicture(Bitmap); }

    HBITMAP Bitmap;
    HDC Dc = CreateCompatibleDC(nullptr);
};

std::vector<QPoint> PixelsOf(const QImage& image, QRgb color) {
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) points.push_back({x, y});
    return points;
}

TEST(CreateDIBitmap, EightBitsThroughTheCallDecodeBottomUpWithTheCallersTable) {
    struct {
        BITMAPINFOHEADER Header;
        RGBQUAD Table[3];
    } info = {};
    info.Header.biSize = 40;
    info.Header.biWidth = 2;
    info.Header.biHeight = 2;
    info.Header.biBitCount = 8;
    info.Header.biClrUsed = 3;
    info.Table[0] = {0, 0, 255, 0};                                 // red
    info.Table[2] = {255, 0, 0, 0};                                 // blue
    const uint8_t rows[] = {2, 200, 0xEE, 0xEE, 0, 1, 0xEE, 0xEE};  // 200: no entry
    const PackedBlock infoBlock(&info, sizeof info), rowsBlock(rows, sizeof rows);
    HBITMAP bitmap = CreateDIBitmap(nullptr, &info.Header, CBM_INIT, rows,
                                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
    const QImage picture = BitmapPicture(bitmap);
    ASSERT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(BitmapPicture(bitmap).isNull());  // the handle is gone

    info.Header.biBitCount = 16;
    EXPECT_EQ(CreateDIBitmap(nullptr, &info.Header, CBM_INIT, rows,
                             reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS),
              nullptr);
}

// A packed 8-bit image in one block: info header, a table of `entries`
// entries, and 2 x 2 pixels of index 1 (a 4-byte row each).
std::vector<uint8_t> PackedEightBits(int32_t height, uint32_t clrUsed, uint32_t entries) {
    std::vector<uint8_t> packed(40 + 4 * entries + 8, 1);
    BITMAPINFOHEADER header = {};
    header.biSize = 40;
    header.biWidth = 2;
    header.biHeight = height;
    header.biBitCount = 8;
    header.biClrUsed = clrUsed;
    std::memcpy(packed.data(), &header, sizeof header);
    for (uint32_t i = 0; i < entries; ++i) {
        const RGBQUAD green = {0, 200, 0, 0};
        std::memcpy(packed.data() + 40 + 4 * i, &green, 4);
    }
    return packed;
}

HBITMAP MakeFromBlock(const std::vector<uint8_t>& packed, size_t blockLength, uint32_t entries) {
    const PackedBlock block(packed.data(), blockLength);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(packed.data());
    return CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, packed.data() + 40 + 4 * entries, info,
                          DIB_RGB_COLORS);
}

TEST(CreateDIBitmap, ReadsOnlyInsideTheBlocksItIsToldOf) {
    // As told: a 2 x 2 picture in the table's green.
    const std::vector<uint8_t> fits = PackedEightBits(2, 2, 2);
    HBITMAP bitmap = MakeFromBlock(fits, fits.size(), 2);
    ASSERT_EQ(BitmapPicture(bitmap).size(), QSize(2, 2));
    EXPECT_EQ(BitmapPicture(bitmap).pixel(0, 0), qRgb(0, 200, 0));
    DeleteObject(bitmap);

    struct Case {
        const char* What;
        std::vector<uint8_t> Packed;
        size_t BlockLength;
    };
    const Case none[] = {
        {"a header claiming more rows than the block holds", PackedEightBits(3, 2, 2), fits.size()},
        {"the rows one byte short of the block's end", fits, fits.size() - 1},
        {"a block shorter than the info header", fits, 39},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(MakeFromBlock(c.Packed, c.BlockLength, 2), nullptr);
    }
    // Pointers in no block the caller named.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(fits.data());
    EXPECT_EQ(CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, fits.data() + 48, info, DIB_RGB_COLORS),
              nullptr);
    {
        const PackedBlock rows(fits.data() + 48, 8);  // the rows, but not the header
        EXPECT_EQ(CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, fits.data() + 48, info, DIB_RGB_COLORS),
                  nullptr);
    }

    // A table claimed longer than the block (biClrUsed 1000 in a block of 4
    // entries' room after the header): only the entries inside it are read,
    // which the sanitizer build sees.
    std::vector<uint8_t> longTable = PackedEightBits(2, 1000, 2);
    bitmap = MakeFromBlock(longTable, longTable.size(), 2);
    ASSERT_EQ(BitmapPicture(bitmap).size(), QSize(2, 2));
    EXPECT_EQ(BitmapPicture(bitmap).pixel(1, 1), qRgb(0, 200, 0));
    DeleteObject(bitmap);
}

TEST(Palettes, CopyTheirEntriesAndSelectLikeWin32) {
    struct {
        LOGPALETTE Head;
        PALETTEENTRY More[2];
    } log = {};
    log.Head.palVersion = 0x300;
    log.Head.palNumEntries = 3;
    log.Head.palPalEntry[0] = {1, 2, 3, 0};
    log.More[1] = {7, 8, 9, 0};
    HPALETTE palette = CreatePalette(&log.Head);
    log.More[1].peRed = 99;  // the palette keeps its own copy
    const std::vector<PALETTEENTRY> entries = PaletteOf(palette);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].peBlue, 3);
    EXPECT_EQ(entries[2].peRed, 7);

    HWND window = CreateTestWindow();
    HDC dc = GetDC(window);
    HPALETTE stock = SelectPalette(dc, palette, FALSE);
    ASSERT_NE(stock, nullptr);  // the default palette a context starts with
    EXPECT_EQ(RealizePalette(dc), 3u);
    EXPECT_EQ(SelectPalette(dc, stock, FALSE), palette);
    ReleaseDC(window, dc);

    EXPECT_TRUE(DeleteObject(stock));  // ignored for a stock object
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
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.Rows[(1 - y) * rowBytes + x * 3 + 2] = uint8_t(10 * x + y);
    HBITMAP bitmap = MakeBitmap(source);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    EXPECT_NE(previous, nullptr);  // a new memory context holds a stock bitmap

    struct Case {
        int X, Y, Width, Height, SourceX, SourceY;
        int Area;                                    // pixels copied
        std::vector<std::pair<QPoint, int>> Copied;  // destination pixel, red of its source
    };
    const Case cases[] = {
        {0, 0, 3, 2, 0, 0, 6, {{{0, 0}, 0}, {{2, 1}, 21}}},
        {-1, -1, 10, 10, 0, 0, 2, {{{0, 0}, 11}, {{1, 0}, 21}}},  // destination starts outside
        {2, 2, 10, 10, -1, 0, 6, {{{3, 2}, 0}, {{5, 3}, 21}}},    // source starts outside
        {3, 3, 5, 5, 2, 1, 1, {{{3, 3}, 21}}},                    // one pixel left
        {0, 0, 3, 2, 3, 0, 0, {}},                                // nothing of the source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " from " << c.SourceX << "," << c.SourceY);
        Canvas canvas(6, 4);
        EXPECT_TRUE(BitBlt(canvas.Dc, c.X, c.Y, c.Width, c.Height, memory, c.SourceX, c.SourceY, SRCCOPY));
        const QImage picture = canvas.Picture();
        EXPECT_EQ(24 - int(PixelsOf(picture, qRgb(255, 255, 255)).size()), c.Area);
        for (const auto& [point, red] : c.Copied) EXPECT_EQ(picture.pixel(point), qRgb(red, 0, 0));
    }
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST(LineTo, DrawsWithTheSelectedPenUpToOneShortOfTheEndAndMovesThere) {
    Canvas canvas(8, 8);
    const LOGPEN blue = {PS_SOLID, {1, 0}, RGB(0, 0, 255)};
    HPEN pen = CreatePenIndirect(&blue);
    HGDIOBJ stockPen = SelectObject(canvas.Dc, pen);
    EXPECT_NE(stockPen, nullptr);

    MoveToEx(canvas.Dc, 1, 6, nullptr);
    LineTo(canvas.Dc, 1, 2);  // a bar of 4 pixels upward: y 6, 5, 4, 3
    LineTo(canvas.Dc, 5, 6);  // on from where the bar ended: a diagonal
    POINT at = {};
    MoveToEx(canvas.Dc, 0, 0, &at);
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 6);
    EXPECT_EQ(PixelsOf(canvas.Picture(), qRgb(0, 0, 255)),
              (std::vector<QPoint>{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {3, 4}, {1, 5}, {4, 5}, {1, 6}}));

    // The stock black pen again, and a line leaving the picture is clipped.
    EXPECT_EQ(SelectObject(canvas.Dc, stockPen), pen);
    MoveToEx(canvas.Dc, 6, 7, nullptr);
    LineTo(canvas.Dc, 10, 7);
    EXPECT_EQ(PixelsOf(canvas.Picture(), qRgb(0, 0, 0)), (std::vector<QPoint>{{6, 7}, {7, 7}}));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(TextOutA, BlackTextOnAnOpaqueWhiteBoxAtTheTopLeftCorner) {
    PackedImage blueImage = SolidImage(80, 40, 0, 0, 255);
    HBITMAP bitmap = MakeBitmap(blueImage);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    EXPECT_TRUE(TextOutA(dc, 10, 5, "240x", 3));
    const QImage picture = BitmapPicture(bitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);

    const QFontMetrics metrics(QApplication::font());
    const QRect box(10, 5, metrics.horizontalAdvance("240"), metrics.height());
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
