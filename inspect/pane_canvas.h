// The inspector's panes drawn into one 24-bit picture, held as a packed image
// (info header, rows bottom-up) that the window makes its bitmap from. Every
// pane is drawn from a scaled copy: nothing here grows with the picture's
// size. Pure C++: no platform calls.
#pragma once

#include <cstdint>
#include <vector>

#include "inspect/inspection.h"

struct CanvasColor {
    uint8_t Red, Green, Blue;
};

struct PaneRect {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(int32_t x, int32_t y) const { return x >= X && y >= Y && x < X + Width && y < Y + Height; }
};

class PaneCanvas {
  public:
    PaneCanvas(int32_t width, int32_t height, CanvasColor background);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Clipped to the canvas.
    void Fill(const PaneRect& rect, CanvasColor color);
    void Set(int32_t x, int32_t y, CanvasColor color);
    CanvasColor At(int32_t x, int32_t y) const;
    // Info header and rows: CreateDeviceBitmap's packed image, no table.
    const std::vector<uint8_t>& Packed() const { return packed_; }

  private:
    int32_t width_, height_, rowBytes_;
    std::vector<uint8_t> packed_;
};

// The picture scaled to fit pane (aspect kept, nearest pixel, never above
// 1:1), centered in it; returns where it went, for PanePixel. A picture
// that is not readable leaves the pane as it was and gives an empty place.
PaneRect DrawPictureFit(PaneCanvas& canvas, const PaneRect& pane, const PictureView& picture);

// The picture's pixel under (x, y) of a place DrawPictureFit returned.
void PanePixel(const PaneRect& place, const PictureView& picture, int32_t x, int32_t y, int32_t& px,
               int32_t& py);

// Output level (up) against input level (right) in a 256 x 256 box at
// (x, y): a dot per point, the marked levels as ticks on both axes.
void DrawLevelMap(PaneCanvas& canvas, int32_t x, int32_t y, const std::vector<LevelMapPoint>& points,
                  const std::vector<int32_t>& marked);

// The table's first 256 entries as a 16 x 16 grid of swatches of side
// size, row by row in table order, at (x, y).
void DrawSwatches(PaneCanvas& canvas, int32_t x, int32_t y, int32_t size, const PictureView& picture);

// One bar per level in a 256-wide box of the given height at (x, y), scaled
// to the highest count.
void DrawHistogram(PaneCanvas& canvas, int32_t x, int32_t y, int32_t height, const LevelHistogram& counts,
                   CanvasColor color);
