// The window's latencies with a 100-megapixel 24-bit c:\test.bmp: "Open"
// and "Invert" as the menu runs them (WM_COMMAND to the main window's own
// procedure, through the real platform layer on Qt's offscreen platform),
// each until the window has painted the picture. Invert includes writing
// invert.bmp, flushed to the disk as every result is. The same for a
// 24-megapixel picture, for comparison with the batch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "app/image_document.h"
#include "platform/qt/qt_bridge.h"
#include "resources/resource.h"
#include "tools/sample_image.h"

namespace {

HWND MakeMainWindow() {
    WNDCLASSA mainClass = {};
    mainClass.style = CS_HREDRAW | CS_VREDRAW;
    mainClass.lpfnWndProc = MainWndProc;
    mainClass.hInstance = ApplicationInstance();
    mainClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    mainClass.lpszMenuName = "BMPMENU";
    mainClass.lpszClassName = kMainClassName;
    RegisterClassA(&mainClass);
    HWND window = CreateWindowExA(0, kMainClassName, kMainTitle, WS_OVERLAPPEDWINDOW, 0, 0, 1280, 1024,
                                  nullptr, nullptr, ApplicationInstance(), nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    return window;
}

// The menu command, then the paint it asked for, into the window and onto
// the screen's backing store.
void RunAndPaint(HWND window, WPARAM command) {
    SendMessageA(window, WM_COMMAND, command, 0);
    UpdateWindow(window);
    ClientWidgetOf(window)->repaint();
}

void WriteInput(int32_t width, int32_t height) {
    const std::vector<uint8_t> file = MakePhotoBmp(width, height);
    std::ofstream("test.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

HWND window = nullptr;

void BM_Open(benchmark::State& state) {
    WriteInput(int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state) RunAndPaint(window, IDM_OPEN);
    if (!Document.Bitmap) state.SkipWithError("no picture");
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
}

void BM_Invert(benchmark::State& state) {
    WriteInput(int32_t(state.range(0)), int32_t(state.range(1)));
    RunAndPaint(window, IDM_OPEN);
    for (auto _ : state) RunAndPaint(window, IDM_INVERT);
    if (!Document.Bitmap) state.SkipWithError("no picture");
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
}

BENCHMARK(BM_Open)->Args({10000, 10000})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Invert)->Args({10000, 10000})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Drive c: is the working directory: a folder of its own for the run.
    const std::filesystem::path drive =
        std::filesystem::temp_directory_path() / ("colorop-window-bench-" + std::to_string(getpid()));
    std::filesystem::create_directory(drive);
    std::filesystem::current_path(drive);
    window = MakeMainWindow();
    benchmark::RunSpecifiedBenchmarks();
    DestroyAllWindows();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(drive);
    return 0;
}
