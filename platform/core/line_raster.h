// The pixels of a line as LineTo draws it: Bresenham from the start point,
// which is covered, up to one pixel short of the end point.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

template <class Plot>
void ForEachLinePixel(int x0, int y0, int x1, int y1, Plot plot) {
    const int64_t dx = std::llabs(int64_t(x1) - x0);
    const int64_t dy = -std::llabs(int64_t(y1) - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int64_t error = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        plot(x, y);
        const int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

// The same pixels, only those inside a width x height surface whose top-left
// pixel is (left, top) of the line's coordinates; plot gets them in the
// surface's own. A horizontal or vertical line is cut to the surface before
// it is walked, so that one reaching far out of it (the bar of a count that
// wrapped) costs only the pixels it covers; the others are walked and tested
// pixel by pixel.
template <class Plot>
void ForEachLinePixelWithin(int x0, int y0, int x1, int y1, int left, int top, int width, int height,
                            Plot plot) {
    if (x0 != x1 && y0 != y1) {
        ForEachLinePixel(x0, y0, x1, y1, [&](int x, int y) {
            const int64_t sx = int64_t(x) - left, sy = int64_t(y) - top;
            if (sx >= 0 && sy >= 0 && sx < width && sy < height) plot(int(sx), int(sy));
        });
        return;
    }
    const bool vertical = x0 == x1;
    const int64_t across = vertical ? int64_t(x0) - left : int64_t(y0) - top;
    if (across < 0 || across >= (vertical ? width : height)) return;
    // Along the line: from its start, covered, to its end, not covered.
    const int64_t shift = vertical ? top : left;
    const int64_t start = (vertical ? y0 : x0) - shift, end = (vertical ? y1 : x1) - shift;
    const int64_t limit = vertical ? height : width;
    const int64_t first = std::max<int64_t>(start <= end ? start : end + 1, 0);
    const int64_t last = std::min<int64_t>(start <= end ? end - 1 : start, limit - 1);
    for (int64_t along = first; along <= last; ++along)
        vertical ? plot(int(across), int(along)) : plot(int(along), int(across));
}
