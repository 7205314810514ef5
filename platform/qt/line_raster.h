// The pixels of a line as LineTo draws it: Bresenham from the start point,
// which is covered, up to one pixel short of the end point.
#pragma once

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
