/*
 * Draws into one bottom-up 24-bit image whose bytes start with its info header. The drawing
 * functions take canvas coordinates counted from the top-left and reach the pixels through Set,
 * directly or by way of Fill, so a pane that overhangs the canvas is cut off instead of writing
 * outside the buffer. DrawPictureFit returns the rectangle it used, and PanePixel needs that same
 * rectangle to turn a canvas position back into a picture pixel.
 */
#include "inspect/pane_canvas.h"

#include <algorithm>

namespace {

constexpr CanvasColor kAxis{0, 0, 0};
constexpr CanvasColor kMark{220, 0, 0};
constexpr CanvasColor kPlot{0, 0, 255};
constexpr CanvasColor kBox{235, 235, 235};

}  // namespace

PaneCanvas::PaneCanvas(int32_t width, int32_t height, CanvasColor background)
    : width_(width), height_(height), rowBytes_(RowBytesFor(width, 24)) {
    // Zeroed first because Fill writes pixels only: the bytes that pad each row keep this 0.
    packed_.assign(kInfoHeaderSize + size_t(rowBytes_) * size_t(height), 0);
    BitmapInfoHeader info;
    info.biSize = kInfoHeaderSize;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    StoreInfoHeader(info, packed_.data());
    Fill({0, 0, width, height}, background);
}

void PaneCanvas::Set(int32_t x, int32_t y, CanvasColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // On a canvas 100 high, y = 0 is stored row 99 and y = 99 is row 0, right after the header.
    uint8_t* pixel =
        packed_.data() + kInfoHeaderSize + size_t(height_ - 1 - y) * size_t(rowBytes_) + 3 * size_t(x);
    pixel[0] = color.Blue;
    pixel[1] = color.Green;
    pixel[2] = color.Red;
}

// Unlike Set, reads without a bounds check, so x and y must lie on the canvas.
CanvasColor PaneCanvas::At(int32_t x, int32_t y) const {
    const uint8_t* pixel =
        packed_.data() + kInfoHeaderSize + size_t(height_ - 1 - y) * size_t(rowBytes_) + 3 * size_t(x);
    return {pixel[2], pixel[1], pixel[0]};
}

void PaneCanvas::Fill(const PaneRect& rect, CanvasColor color) {
    for (int32_t y = std::max(rect.Y, 0); y < std::min(rect.Y + rect.Height, height_); ++y)
        for (int32_t x = std::max(rect.X, 0); x < std::min(rect.X + rect.Width, width_); ++x)
            Set(x, y, color);
}

PaneRect DrawPictureFit(PaneCanvas& canvas, const PaneRect& pane, const PictureView& picture) {
    if (!picture.Readable() || picture.Width == 0 || picture.Height == 0) return {};
    // Scale = min(pane / picture, 1), kept as a fraction so that no rounding
    // moves a pixel.
    int64_t num = 1, den = 1;
    // Cross-multiplied in 64 bits to compare the aspect ratios exactly. A 400 x 200 picture in a
    // 100 x 100 pane gives 40000 > 20000, so the width decides: 100 / 400, a place of 100 x 50 set
    // 25 down.
    if (int64_t(picture.Width) * pane.Height > int64_t(picture.Height) * pane.Width) {
        if (picture.Width > pane.Width) num = pane.Width, den = picture.Width;
    } else if (picture.Height > pane.Height) {
        num = pane.Height, den = picture.Height;
    }
    PaneRect place;
    place.Width = std::max<int32_t>(1, int32_t(picture.Width * num / den));
    // At least 1, since a 1000 x 1 picture in a 100 x 100 pane would otherwise come out 0 high and
    // vanish.
    place.Height = std::max<int32_t>(1, int32_t(picture.Height * num / den));
    place.X = pane.X + (pane.Width - place.Width) / 2;
    place.Y = pane.Y + (pane.Height - place.Height) / 2;
    for (int32_t ty = 0; ty < place.Height; ++ty)
        for (int32_t tx = 0; tx < place.Width; ++tx) {
            int32_t px, py;
            PanePixel(place, picture, place.X + tx, place.Y + ty, px, py);
            const StoredValue v = ValueAt(picture, px, py);
            canvas.Set(place.X + tx, place.Y + ty, {v.Red, v.Green, v.Blue});
        }
    return place;
}

void PanePixel(const PaneRect& place, const PictureView& picture, int32_t x, int32_t y, int32_t& px,
               int32_t& py) {
    // Rounds down, so offset 99 of a 100-wide place over 400 pixels gives 396, still inside the
    // picture. The zero test keeps an empty place from dividing by zero.
    px = place.Width == 0 ? 0 : int32_t(int64_t(x - place.X) * picture.Width / place.Width);
    py = place.Height == 0 ? 0 : int32_t(int64_t(y - place.Y) * picture.Height / place.Height);
}

void DrawLevelMap(PaneCanvas& canvas, int32_t x, int32_t y, const std::vector<LevelMapPoint>& points,
                  const std::vector<int32_t>& marked) {
    canvas.Fill({x, y, 256, 256}, kBox);
    for (int32_t i = 0; i < 256; ++i) {
        canvas.Set(x - 1, y + i, kAxis);    // the output axis, left
        canvas.Set(x + i, y + 256, kAxis);  // the input axis, below
    }
    for (const int32_t level : marked) {
        if (level < 0 || level > 255) continue;
        for (int32_t t = 1; t <= 6; ++t) {
            canvas.Set(x + level, y + 256 + t, kMark);      // on the input axis
            // Output rises upward, so level 200 is marked at y + 55.
            canvas.Set(x - 1 - t, y + 255 - level, kMark);  // and on the output axis
        }
    }
    for (const LevelMapPoint& p : points) {
        const int32_t px = x + p.InputLevel, py = y + 255 - p.OutputLevel;
        canvas.Fill({px - 1, py - 1, 2, 2}, kPlot);
    }
}

void DrawSwatches(PaneCanvas& canvas, int32_t x, int32_t y, int32_t size, const PictureView& picture) {
    for (uint32_t i = 0; i < 256; ++i) {
        const StoredValue v = IndexValue(picture, i);
        // One pixel short of the cell each way, which leaves a gap between swatches.
        canvas.Fill({x + int32_t(i % 16) * size, y + int32_t(i / 16) * size, size - 1, size - 1},
                    {v.Red, v.Green, v.Blue});
    }
}

void DrawHistogram(PaneCanvas& canvas, int32_t x, int32_t y, int32_t height, const LevelHistogram& counts,
                   CanvasColor color) {
    canvas.Fill({x, y, 256, height}, kBox);
    const uint64_t highest = *std::max_element(counts.begin(), counts.end());
    for (int32_t v = 0; v < 256; ++v) {
        canvas.Set(x + v, y + height, kAxis);
        // Keeps the division below from a zero divisor, and a level that does not occur from the
        // minimum bar of 1.
        if (highest == 0 || counts[size_t(v)] == 0) continue;
        // At least one pixel high: a level that occurs shows.
        const int32_t bar = std::max<int32_t>(1, int32_t(counts[size_t(v)] * uint64_t(height) / highest));
        canvas.Fill({x + v, y + height - bar, 1, bar}, color);
    }
}
