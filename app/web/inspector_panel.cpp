// The inspector in the browser: a panel of the page beside the workbench's
// window (site/inspector_panel.js) instead of a window of the program, fed
// by the same model as the desktop's (inspect/). Every number and every
// chart it shows is made here: the page lays out the texts and puts the
// canvases' pixels, nothing more. While the panel is hidden nothing is
// counted, as with the desktop's window closed.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/image_document.h"
#include "app/inspector_window.h"
#include "inspect/inspection.h"
#include "inspect/operation_description.h"
#include "inspect/pane_canvas.h"
#include "inspect/readout_text.h"
#include "resources/resource.h"

namespace {

constexpr PaneRect kPane{0, 0, 320, 240};
// The level map (or the palette) in a 256 x 256 box, its ticks left of and
// below it; the two histograms one above the other on the same level axis.
constexpr int32_t kChartX = 8, kChartY = 2, kChartWidth = 266, kChartHeight = 266;
constexpr int32_t kSwatch = 16;
constexpr int32_t kHistogramHeight = 90, kLoadedHistogramY = 2, kResultHistogramY = 102;
constexpr int32_t kHistogramsHeight = 194;
constexpr CanvasColor kWhite{255, 255, 255};
constexpr CanvasColor kLoadedBars{0, 0, 160};
constexpr CanvasColor kResultBars{160, 0, 0};

struct PanelState {
    bool Open = false;
    std::optional<LoadedLevels> Loaded;  // of the document's picture
    std::optional<Inspection> Last;      // of the last command on it
    PaneRect BeforePlace, AfterPlace;
};

PanelState State;
// False from the moment the document lets its picture go until the next is
// loaded: the page may ask for a readout while the program waits inside
// "Open" (for the file from the browser's storage, or in a message box).
bool pictureSettled = true;

// What the page reads for a readout.
struct PointReadout {
    int32_t X, Y;
    const char* Text;  // lines, each ended by '\n'; empty outside the picture
    uint32_t Length;
};
std::string readoutText;
PointReadout readout;

// The page's canvases, as R, G, B, A rows from the top.
struct Rgba {
    std::vector<uint8_t> Pixels;
    int32_t Width = 0, Height = 0;
};

Rgba RgbaOf(const PaneCanvas& canvas) {
    Rgba image{std::vector<uint8_t>(size_t(canvas.Width()) * size_t(canvas.Height()) * 4), canvas.Width(),
               canvas.Height()};
    uint8_t* out = image.Pixels.data();
    for (int32_t y = 0; y < canvas.Height(); ++y)
        for (int32_t x = 0; x < canvas.Width(); ++x, out += 4) {
            const CanvasColor c = canvas.At(x, y);
            out[0] = c.Red, out[1] = c.Green, out[2] = c.Blue, out[3] = 255;
        }
    return image;
}

// The panel's texts as lines "NAME\tTEXT", several lines for a list.
class PanelText {
  public:
    void Add(const char* name, const std::string& text) { text_ += std::string(name) + '\t' + text + '\n'; }
    void Add(const char* name, const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Add(name, line);
    }
    void AddCounts(const char* name, const LevelHistogram& counts) {
        std::string line;
        for (const uint64_t count : counts) line += (line.empty() ? "" : " ") + std::to_string(count);
        Add(name, line);
    }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// The level map's points, the palette's entries or the formula, and the
// chart they are drawn in (none for the formula).
void AddLevelChart(const Inspection& last, PanelText& text, std::optional<PaneCanvas>& chart) {
    const int id = last.Entry->CommandId;
    if (!last.LevelMap.empty()) {
        chart.emplace(kChartWidth, kChartHeight, kWhite);
        DrawLevelMap(*chart, kChartX, kChartY, last.LevelMap, last.Marked);
        text.Add("chart", "Level map: output level (up) against input level (right), 0 to 255");
        for (const LevelMapPoint& p : last.LevelMap)
            text.Add("map", std::to_string(p.Index) + " " + std::to_string(p.InputLevel) + " " +
                                std::to_string(p.OutputIndex) + " " + std::to_string(p.OutputLevel));
        for (const int32_t level : last.Marked) text.Add("marked", std::to_string(level));
    } else if (id == IDM_TRUE_TO_256) {
        const PictureView result = ViewOf(last.Result);
        chart.emplace(kChartWidth, kChartHeight, kWhite);
        DrawSwatches(*chart, kChartX, kChartY, kSwatch, result);
        text.Add("chart", "The result's 256 colors, in table order (16 to a row)");
        for (uint32_t i = 0; i < 256; ++i) {
            const StoredValue v = IndexValue(result, i);
            text.Add("palette",
                     std::to_string(v.Red) + " " + std::to_string(v.Green) + " " + std::to_string(v.Blue));
        }
    } else if (id == IDM_GRAYSCALE) {
        text.Add("chart", "Color to Grayscale");
        text.Add("formula", GrayscaleFormula());
    }
}

// colorop_inspector_show's pictures: before, after, the level chart and the
// histograms, each as pixels, width and height (0 x 0: none).
struct PanelImages {
    const uint8_t* Pixels[4];
    int32_t Sizes[8];
};

// clang-format off
EM_JS(void, colorop_inspector_show, (const char* text, int length, const void* images), {
    ColorOpPage.inspectorShow(ColorOpPage.latin1(HEAPU8, text, length), images);
});
// clang-format on

// Everything but the readout, from the document and the last inspection,
// handed to the page.
void Rebuild() {
    State.BeforePlace = State.AfterPlace = {};
    if (!State.Open || !pictureSettled) return;
    PanelText text;
    Rgba before, after, chart, histograms;
    PaneCanvas bars(kChartWidth, kHistogramsHeight, kWhite);
    if (Document.IsLoaded()) {
        const PictureView loaded = ViewOf(Document);
        if (!State.Loaded) State.Loaded = CountLoaded(Document);
        PaneCanvas pane(kPane.Width, kPane.Height, kWhite);
        State.BeforePlace = DrawPictureFit(pane, kPane, loaded);
        before = RgbaOf(pane);
        text.Add("loaded", PictureCaption("Loaded", kInputPath, loaded));
        text.Add("loaded-stats", StatsLines(State.Loaded->Stats));
        text.AddCounts("loaded-counts", State.Loaded->Stats.Counts);
        DrawHistogram(bars, kChartX, kLoadedHistogramY, kHistogramHeight, State.Loaded->Stats.Counts,
                      kLoadedBars);
    }
    if (State.Last) {
        const Inspection& last = *State.Last;
        const PictureView result = ViewOf(last.Result);
        PaneCanvas pane(kPane.Width, kPane.Height, kWhite);
        State.AfterPlace = DrawPictureFit(pane, kPane, result);
        after = RgbaOf(pane);
        text.Add("result", PictureCaption("Result", last.Entry->OutputPath, result));
        text.Add("description", last.Description);
        std::optional<PaneCanvas> levelChart;
        AddLevelChart(last, text, levelChart);
        if (levelChart) chart = RgbaOf(*levelChart);
        text.Add("result-stats", StatsLines(last.Output));
        text.AddCounts("result-counts", last.Output.Counts);
        DrawHistogram(bars, kChartX, kResultHistogramY, kHistogramHeight, last.Output.Counts, kResultBars);
    }
    if (Document.IsLoaded()) histograms = RgbaOf(bars);
    const Rgba* all[4] = {&before, &after, &chart, &histograms};
    PanelImages images;
    for (int i = 0; i < 4; ++i) {
        images.Pixels[i] = all[i]->Pixels.data();
        images.Sizes[2 * i] = all[i]->Width;
        images.Sizes[2 * i + 1] = all[i]->Height;
    }
    colorop_inspector_show(text.Text().c_str(), int(text.Text().size()), &images);
}

// Hidden, it keeps the loaded picture's counts only (a few kilobytes), so
// that showing it again does not count the picture again.
void Close() {
    std::optional<LoadedLevels> loaded = std::move(State.Loaded);
    State = PanelState();
    State.Loaded = std::move(loaded);
    readoutText.clear();
}

}  // namespace

// The page's panel is no window of the program: no class to register.
ATOM RegisterInspectorWindowClass(HINSTANCE) { return 1; }

void OpenInspector(HWND) {
    State.Open = true;
    Rebuild();
}

bool InspectorOpen() { return State.Open; }

void InspectorForgetPicture() {
    pictureSettled = false;
    State.Last.reset();
    State.Loaded.reset();
}

void InspectorPictureLoaded() {
    pictureSettled = true;
    Rebuild();
}

void InspectorResultComing() {
    State.Last.reset();
    State.AfterPlace = {};  // the page may ask for a readout while the command runs
}

void InspectorResultRefused() { Rebuild(); }

void InspectorCommandEnded(const OperationEntry& entry, const OperationParamsRecord& params,
                           OperationOutput& output) {
    if (!State.Open) return;
    InspectCommand(entry, Document, State.Loaded, State.Last, params, std::move(output));
    Rebuild();
}

void InspectorPointAt(int32_t x, int32_t y) {
    readoutText.clear();
    if (!State.Open || !pictureSettled) return;
    for (const std::string& line : ReadoutLines(State.Last ? &*State.Last : nullptr, Document, x, y))
        readoutText += line + '\n';
}

extern "C" {

// The page's panel shown (1) or hidden (0).
EMSCRIPTEN_KEEPALIVE void colorop_inspector_shown(int shown) {
    if (shown)
        OpenInspector(nullptr);
    else
        Close();
}

// The readout of the pixel at (x, y) of the loaded picture's pane (where 0)
// or the result's (1), in its canvas's pixels, or of the picture's own
// pixel (2: the window's client area, which shows it 1:1).
EMSCRIPTEN_KEEPALIVE const PointReadout* colorop_inspector_point(int where, int32_t x, int32_t y) {
    const PaneRect& place = where == 0 ? State.BeforePlace : State.AfterPlace;
    int32_t px = x, py = y;
    if (where == 2) {
        InspectorPointAt(px, py);
    } else if (place.Contains(x, y)) {
        PanePixel(place, where == 0 ? ViewOf(Document) : ViewOf(State.Last->Result), x, y, px, py);
        InspectorPointAt(px, py);
    } else {
        readoutText.clear();
    }
    readout = {px, py, readoutText.c_str(), uint32_t(readoutText.size())};
    return &readout;
}

}  // extern "C"
