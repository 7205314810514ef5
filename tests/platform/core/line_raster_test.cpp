// The pixels LineTo covers, with no surface behind them.
#include "platform/core/line_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

namespace {

struct Point {
    int X, Y;
    bool operator==(const Point&) const = default;
    Point operator-(const Point& other) const { return {X - other.X, Y - other.Y}; }
};

void PrintTo(const Point& p, std::ostream* out) { *out << "(" << p.X << ", " << p.Y << ")"; }

TEST(ForEachLinePixel, BresenhamFromTheStartToOneShortOfTheEnd) {
    struct Case {
        int X0, Y0, X1, Y1;
    };
    const Case cases[] = {{2, 270, 518, 270}, {34, 270, 34, 0}, {0, 0, 5, 5},  {7, 1, 0, 4},
                          {0, 0, 3, -11},     {5, 5, 5, 5},     {-3, 2, 9, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X0 << "," << c.Y0 << " to " << c.X1 << "," << c.Y1);
        std::vector<Point> points;
        ForEachLinePixel(c.X0, c.Y0, c.X1, c.Y1, [&](int x, int y) { points.push_back({x, y}); });
        const int dx = c.X1 - c.X0, dy = c.Y1 - c.Y0;
        ASSERT_EQ(int(points.size()), std::max(std::abs(dx), std::abs(dy)));
        if (points.empty()) continue;
        EXPECT_EQ(points.front(), Point(c.X0, c.Y0));
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NE(points[i], Point(c.X1, c.Y1));
            if (i > 0) {
                // One step along the major axis each time, at most one across.
                const Point step = points[i] - points[i - 1];
                EXPECT_EQ(std::max(std::abs(step.X), std::abs(step.Y)), 1);
            }
            // Never more than half a pixel off the ideal line.
            const double off = std::abs(double(points[i].X - c.X0) * dy - double(points[i].Y - c.Y0) * dx) /
                               std::max(std::abs(dx), std::abs(dy));
            EXPECT_LE(off, 0.5);
        }
    }
}

// Within a surface, at the top-left of the line's coordinates or moved (a
// window's scrolled view): exactly the pixels of the whole line that fall
// inside it, each once, in the surface's coordinates; a bar reaching 2^31
// pixels out visits only those inside.
TEST(ForEachLinePixelWithin, TheLinesPixelsInsideTheSurfaceOnly) {
    struct Case {
        int X0, Y0, X1, Y1;
    };
    const Case cases[] = {{3, 5, 3, -40},  {3, -40, 3, 5}, {3, 2, 3, 60},   {-9, 4, 30, 4}, {30, 4, -9, 4},
                          {12, 2, 12, 50}, {2, 7, 2, 7},   {0, -5, 15, 30}, {-4, 9, 20, -3}};
    for (const Point origin : {Point{0, 0}, Point{4, 3}})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.X0 << "," << c.Y0 << " to " << c.X1 << "," << c.Y1
                                            << " from " << origin.X << "," << origin.Y);
            std::vector<Point> expected, visited;
            ForEachLinePixel(c.X0, c.Y0, c.X1, c.Y1, [&](int x, int y) {
                const Point at{x - origin.X, y - origin.Y};
                if (at.X >= 0 && at.Y >= 0 && at.X < 10 && at.Y < 8) expected.push_back(at);
            });
            ForEachLinePixelWithin(c.X0, c.Y0, c.X1, c.Y1, origin.X, origin.Y, 10, 8, [&](int x, int y) {
                visited.push_back({x, y});
            });
            const auto order = [](Point a, Point b) { return std::pair(a.Y, a.X) < std::pair(b.Y, b.X); };
            std::sort(expected.begin(), expected.end(), order);
            std::sort(visited.begin(), visited.end(), order);
            EXPECT_EQ(visited, expected);
        }
    size_t visits = 0;
    ForEachLinePixelWithin(3, 270, 3, std::numeric_limits<int>::max(), 0, 0, 10, 300,
                           [&](int, int) { ++visits; });
    EXPECT_EQ(visits, 30u);  // y 270 to 299
    visits = 0;
    ForEachLinePixelWithin(3, 270, 3, std::numeric_limits<int>::min(), 0, 0, 10, 300,
                           [&](int, int) { ++visits; });
    EXPECT_EQ(visits, 271u);  // y 270 down to 0
}

}  // namespace
