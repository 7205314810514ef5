// Where the inspector's panes go in a client area of a given size: the two
// pictures and the histograms grow and shrink with it, the level map (one
// dot per level) and the texts keep their size. Pure arithmetic.
#pragma once

#include <cstdint>

#include "inspect/pane_canvas.h"

// Below this client size the panes would run into the texts: the window is
// made no smaller, and a smaller client area shows this layout, clipped.
inline constexpr int32_t kInspectorMinWidth = 1000;
inline constexpr int32_t kInspectorMinHeight = 660;
// The size the window opens at (outer).
inline constexpr int32_t kInspectorWidth = 1040;
inline constexpr int32_t kInspectorHeight = 800;

struct InspectorLayout {
    int32_t CanvasWidth = 0, CanvasHeight = 0;  // the panes' picture, at the client's top left
    PaneRect Before, After;                     // the loaded picture's and the result's
    int32_t MapX = 0, MapY = 0;                 // the 256 x 256 level map or swatch grid
    int32_t HistogramX = 0, HistogramHeight = 0;
    int32_t LoadedHistogramY = 0, ResultHistogramY = 0;
    int32_t StatsX = 0;    // the statistics beside each histogram
    int32_t ReadoutY = 0;  // the pixel's readout, to the bottom
};

InspectorLayout LayoutInspector(int32_t clientWidth, int32_t clientHeight);
