/*
 * Keeps one State record for a single inspector window and draws in two stages. Rebuild renders
 * pictures, level map and histograms into an off-screen canvas, makes it a device bitmap and
 * queues the texts; Paint then copies the bitmap and writes the texts and the readout over it.
 * Pointer moves change only the readout. A new picture needs InspectorForgetPicture before the old
 * one goes and InspectorPictureLoaded afterwards; a command calls InspectorResultComing, then
 * InspectorCommandEnded or InspectorResultRefused.
 */
#include "app/inspector_window.h"

#include <optional>
#include <string>
#include <vector>

#include "app/app_instance.h"
#include "app/display_objects.h"
#include "app/image_document.h"
#include "app/inspector_layout.h"
#include "inspect/inspection.h"
#include "inspect/pane_canvas.h"
#include "inspect/readout_text.h"
#include "resources/resource.h"

namespace {

constexpr int kLine = 18;  // text line advance
// Sixteen swatches of 16 pixels span the 256 pixels the layout reserves for the level map.
constexpr int32_t kSwatch = 16;
// What the frame adds to the client area's minimum, at most, on Windows.
constexpr int32_t kFrameWidth = 16, kFrameHeight = 40;
constexpr CanvasColor kWhite{255, 255, 255};
constexpr CanvasColor kLoadedBars{0, 0, 160};
constexpr CanvasColor kResultBars{160, 0, 0};

struct Text {
    int X, Y;
    std::string Line;
};

// A null Window means closed. Panes, Layout, the two places and Texts are renewed together by
// Rebuild, so that pointer positions are matched against the picture on screen.
struct InspectorState {
    HWND Window = nullptr;
    std::optional<LoadedLevels> Loaded;  // of the document's picture
    std::optional<Inspection> Last;      // of the last command on it
    HBITMAP Panes = nullptr;
    InspectorLayout Layout;  // for the client area's size
    PaneRect BeforePlace, AfterPlace;
    std::vector<Text> Texts;  // captions and statistics, drawn over the panes' white
    std::vector<std::string> Readout;
};

InspectorState State;

// Queues the lines for Paint instead of drawing them; they stay until the next Rebuild clears
// Texts.
void AddLines(int x, int y, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        State.Texts.push_back({x, y, line});
        y += kLine;
    }
}

// A level map takes precedence over the command's id; a command with neither a map nor a case here
// leaves this area white.
void DrawLevelPane(PaneCanvas& canvas, const Inspection& inspection) {
    const int id = inspection.Entry->CommandId;
    const int32_t mapX = State.Layout.MapX, mapY = State.Layout.MapY;
    if (!inspection.LevelMap.empty()) {
        DrawLevelMap(canvas, mapX, mapY, inspection.LevelMap, inspection.Marked);
        State.Texts.push_back({mapX - 10, 8, "Level map: output level (up) against input level"});
        State.Texts.push_back(
            {mapX, mapY + 266,
             inspection.Marked.empty() ? "levels 0 to 255" : "levels 0 to 255; red: the points"});
    } else if (id == IDM_TRUE_TO_256) {
        DrawSwatches(canvas, mapX, mapY, kSwatch, ViewOf(inspection.Result));
        State.Texts.push_back({mapX - 10, 8, "The result's 256 colors, in table order"});
    } else if (id == IDM_GRAYSCALE) {
        State.Texts.push_back({mapX - 10, 8, "Color to Grayscale"});
        AddLines(mapX - 10, mapY, GrayscaleFormula());
    }
}

// Everything but the readout, from the document and the last inspection.
void Rebuild() {
    // Deleting is possible here because no device context holds the bitmap: Paint deletes its
    // memory context before it returns.
    if (State.Panes) DeleteObject(State.Panes);
    State.Panes = nullptr;
    State.Texts.clear();
    State.BeforePlace = State.AfterPlace = {};
    // InspectorResultRefused calls this without asking whether the window is open; when it is
    // closed, only the clearing above happens.
    if (!State.Window) return;
    RECT client{};
    GetClientRect(State.Window, &client);
    State.Layout = LayoutInspector(client.right, client.bottom);
    const InspectorLayout& at = State.Layout;
    PaneCanvas canvas(at.CanvasWidth, at.CanvasHeight, kWhite);
    if (Document.IsLoaded()) {
        const PictureView loaded = ViewOf(Document);
        // Counted at most once per picture: resizing and new commands reuse the counts until
        // InspectorForgetPicture drops them.
        if (!State.Loaded) State.Loaded = CountLoaded(Document);
        // The place returned is where the picture really lies, which PointInPanes needs to turn a
        // pointer position into a pixel.
        State.BeforePlace = DrawPictureFit(canvas, at.Before, loaded);
        State.Texts.push_back({at.Before.X, 8, PictureCaption("Loaded", kInputPath, loaded)});
        DrawHistogram(canvas, at.HistogramX, at.LoadedHistogramY, at.HistogramHeight,
                      State.Loaded->Stats.Counts, kLoadedBars);
        State.Texts.push_back({at.HistogramX, at.LoadedHistogramY - kLine - 2, "Loaded picture's levels"});
        AddLines(at.StatsX, at.LoadedHistogramY, StatsLines(State.Loaded->Stats));
    }
    if (State.Last) {
        const Inspection& last = *State.Last;
        const PictureView result = ViewOf(last.Result);
        State.AfterPlace = DrawPictureFit(canvas, at.After, result);
        State.Texts.push_back({at.After.X, 8, PictureCaption("Result", last.Entry->OutputPath, result)});
        State.Texts.push_back({at.Before.X, at.Before.Y + at.Before.Height + 8, last.Description});
        DrawLevelPane(canvas, last);
        DrawHistogram(canvas, at.HistogramX, at.ResultHistogramY, at.HistogramHeight, last.Output.Counts,
                      kResultBars);
        State.Texts.push_back(
            {at.HistogramX, at.ResultHistogramY - kLine - 2, "Result's levels (same level axis)"});
        AddLines(at.StatsX, at.ResultHistogramY, StatsLines(last.Output));
    }
    HDC dc = GetDC(State.Window);
    // Zero table entries, since the canvas's pixel rows follow its header directly. If no bitmap
    // can be made, Panes stays null and Paint shows the texts alone.
    State.Panes = CreateDeviceBitmap(dc, canvas.Packed(), 0);
    ReleaseDC(State.Window, dc);
    InvalidateRect(State.Window, nullptr, TRUE);
}

// The readout of the picture's pixel (x, y); none outside it.
void ShowPixel(int32_t x, int32_t y) {
    std::vector<std::string> lines = ReadoutLines(State.Last ? &*State.Last : nullptr, Document, x, y);
    // Moves within one pixel of an enlarged picture give the same lines; returning here spares a
    // full erase and repaint each time.
    if (lines == State.Readout) return;
    State.Readout = std::move(lines);
    InvalidateRect(State.Window, nullptr, TRUE);
}

// Paint copies the canvas to the client's origin, so client and canvas coordinates agree. A
// pointer outside both pictures leaves the last readout standing. State.Last is tested before
// AfterPlace, which outlives the result between InspectorResultComing and the next Rebuild.
void PointInPanes(int32_t x, int32_t y) {
    int32_t px = 0, py = 0;
    if (State.BeforePlace.Contains(x, y))
        PanePixel(State.BeforePlace, ViewOf(Document), x, y, px, py);
    else if (State.Last && State.AfterPlace.Contains(x, y))
        PanePixel(State.AfterPlace, ViewOf(State.Last->Result), x, y, px, py);
    else
        return;
    ShowPixel(px, py);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (State.Panes) {
        HDC memory = CreateCompatibleDC(dc);
        SelectObject(memory, State.Panes);
        BitBlt(dc, 0, 0, State.Layout.CanvasWidth, State.Layout.CanvasHeight, memory, 0, 0, SRCCOPY);
        DeleteDC(memory);
    }
    // Texts come after the bitmap, which would otherwise cover them.
    for (const Text& text : State.Texts)
        TextOutA(dc, text.X, text.Y, text.Line.c_str(), int(text.Line.size()));
    // The readout starts 20 pixels under the canvas: at the minimum height of 660 it begins at 660
    // - 240 = 420 and the canvas ends at 400. The 240 pixels hold 13 lines of 18.
    int y = State.Layout.ReadoutY;
    if (State.Readout.empty()) {
        const char* hint = "Point at a pixel of either picture, or of the main window, for its arithmetic.";
        TextOutA(dc, 10, y, hint, int(std::char_traits<char>::length(hint)));
    }
    for (const std::string& line : State.Readout) {
        TextOutA(dc, 10, y, line.c_str(), int(line.size()));
        y += kLine;
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK InspectorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: Paint(window); break;
        // LOWORD and HIWORD are unsigned; without the int16_t casts a position of -1 would arrive
        // as 65535.
        case WM_MOUSEMOVE: PointInPanes(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))); break;
        case WM_SIZE:
            // The panes follow the window's size; created, it has no state yet.
            if (State.Window == window) Rebuild();
            break;
        case WM_GETMINMAXINFO: {
            MINMAXINFO* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            // The limit is for the outer window, hence the frame's share: 1000 + 16 by 660 + 40,
            // or 1016 by 700.
            limits->ptMinTrackSize = {kInspectorMinWidth + kFrameWidth, kInspectorMinHeight + kFrameHeight};
            return 0;
        }
        case WM_DESTROY:
            // Closed, it keeps the loaded picture's counts only (a few
            // kilobytes), so that opening it again does not count again.
            if (State.Panes) DeleteObject(State.Panes);
            {
                std::optional<LoadedLevels> loaded = std::move(State.Loaded);
                // The reset also nulls Window, so InspectorOpen answers false and OpenInspector
                // creates a new window next time.
                State = InspectorState();
                State.Loaded = std::move(loaded);
            }
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

ATOM RegisterInspectorWindowClass(HINSTANCE instance) {
    WNDCLASSA inspectorClass = {};
    // No CS_HREDRAW or CS_VREDRAW is needed: WM_SIZE leads to Rebuild, which invalidates the whole
    // client area.
    inspectorClass.lpfnWndProc = InspectorWndProc;
    inspectorClass.hInstance = instance;
    inspectorClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    inspectorClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    inspectorClass.lpszClassName = kInspectorClassName;
    return RegisterClassA(&inspectorClass);
}

void OpenInspector(HWND owner) {
    if (!State.Window) {
        State.Window =
            CreateWindowExA(0, kInspectorClassName, kInspectorCaption, WS_OVERLAPPEDWINDOW, 60, 60,
                            kInspectorWidth, kInspectorHeight, owner, nullptr, AppInstance, nullptr);
        if (!State.Window) return;
        // A WM_SIZE sent during creation found State.Window still null and was skipped, so the
        // first panes are made here.
        Rebuild();
    }
    ShowWindow(State.Window, SW_SHOW);
    UpdateWindow(State.Window);
}

bool InspectorOpen() { return State.Window != nullptr; }

// Runs with the window closed too, because the counts outlive it. Left in place, they would be
// shown as the next picture's, since Rebuild counts only when there are none.
void InspectorForgetPicture() {
    State.Last.reset();
    State.Loaded.reset();
    State.Readout.clear();
}

void InspectorPictureLoaded() {
    if (State.Window) Rebuild();
}

void InspectorResultComing() { State.Last.reset(); }

void InspectorResultRefused() {
    State.Readout.clear();
    Rebuild();
}

// With the window closed, output is left untouched; otherwise it is moved from, so the caller must
// be done with it. The readout goes because it described a pixel of the former result.
void InspectorCommandEnded(const OperationEntry& entry, const OperationParamsRecord& params,
                           OperationOutput& output) {
    if (!State.Window) return;
    InspectCommand(entry, Document, State.Loaded, State.Last, params, std::move(output));
    State.Readout.clear();
    Rebuild();
}

// The main window draws unscaled from its top left, so the position is already the pixel and needs
// no PanePixel; beyond the picture the readout empties and the hint returns.
void InspectorPointAt(int32_t x, int32_t y) {
    if (State.Window) ShowPixel(x, y);
}
