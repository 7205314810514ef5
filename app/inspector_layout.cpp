#include "app/inspector_layout.h"

#include <algorithm>

namespace {

constexpr int32_t kMargin = 10;
constexpr int32_t kTop = 30;                // under the captions
constexpr int32_t kMapSide = 256;           // one dot per level
constexpr int32_t kMapRight = 84;           // room for the map's caption, which starts left of it
constexpr int32_t kPanesToMap = 40;         // between the result's pane and the map
constexpr int32_t kReadoutHeight = 240;     // its lines, at the bottom
constexpr int32_t kUnderPanes = 60;         // the description and the first histogram's label
constexpr int32_t kBetweenHistograms = 30;  // the second one's label
// Pane and histogram heights share what is left as 240 : 90 : 90.
constexpr int32_t kPaneShare = 240, kHistogramShare = 90;

}  // namespace

InspectorLayout LayoutInspector(int32_t clientWidth, int32_t clientHeight) {
    const int32_t width = std::max(clientWidth, kInspectorMinWidth);
    const int32_t height = std::max(clientHeight, kInspectorMinHeight);
    InspectorLayout layout;
    layout.ReadoutY = height - kReadoutHeight;
    layout.CanvasWidth = width;
    layout.CanvasHeight = layout.ReadoutY - 20;

    layout.MapX = width - kMapRight - kMapSide;
    layout.MapY = kTop;
    const int32_t paneWidth = (layout.MapX - kPanesToMap - 2 * kMargin) / 2;

    const int32_t shared = layout.CanvasHeight - kTop - kUnderPanes - kBetweenHistograms;
    const int32_t paneHeight = shared * kPaneShare / (kPaneShare + 2 * kHistogramShare);
    layout.Before = {kMargin, kTop, paneWidth, paneHeight};
    layout.After = {2 * kMargin + paneWidth, kTop, paneWidth, paneHeight};

    layout.HistogramX = kMargin;
    layout.HistogramHeight = (shared - paneHeight) / 2;
    layout.LoadedHistogramY = kTop + paneHeight + kUnderPanes;
    layout.ResultHistogramY = layout.LoadedHistogramY + layout.HistogramHeight + kBetweenHistograms;
    layout.StatsX = layout.HistogramX + 256 + 14;
    return layout;
}
