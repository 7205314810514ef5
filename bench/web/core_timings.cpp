// The cores behind the browser edition's Open, Invert, Color to Grayscale and
// True to 256, each timed alone on one picture. The same source is built
// natively and to WebAssembly (bench/web/browser_bench.sh runs both), so the two are
// compared stage by stage. Google Benchmark has no WebAssembly build here, so
// each stage is timed with a steady clock: cold is its first run (on memory
// the program has not touched before), warm the median of the later runs.
//
//   core_timings PICTURE.bmp [RUNS]
//
// Prints one line per stage: its name, cold ms, warm ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bench/loaded_dib.h"
#include "image/bmp_file_reader.h"
#include "ops/operations.h"
#include "resources/resource.h"

namespace {

struct StageTimes {
    double ColdMs = 0;
    double WarmMs = 0;
};

// Runs stage runs times; stage returns the milliseconds of its timed part.
template <typename Stage>
StageTimes TimeStage(int runs, Stage stage) {
    std::vector<double> later;
    const double cold = stage();
    for (int run = 1; run < runs; ++run) later.push_back(stage());
    if (later.empty()) return {cold, cold};
    std::sort(later.begin(), later.end());
    return {cold, later[later.size() / 2]};
}

template <typename Work>
double Milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The core of a table entry as RunOperation runs it: the shared opening,
// then the pixel pass. The result is released outside the timed part.
double RunCore(const OperationEntry& entry, const LoadedImage& image) {
    std::optional<OperationOutput> output;
    return Milliseconds([&] {
        output = entry.Build(image, OperationParamsRecord{});
        if (entry.Pass) entry.Pass(image, output->Table, output->Result);
    });
}

void Print(const char* name, StageTimes times) {
    std::printf("%s %.2f %.2f\n", name, times.ColdMs, times.WarmMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: core_timings PICTURE.bmp [RUNS]\n");
        return 2;
    }
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 7);
    LoadedImage image;
    bool loaded = true;
    Print("Load", TimeStage(runs, [&] {
              image = LoadedImage{};
              return Milliseconds([&] { loaded = ReadBitmapFile(argv[1], image) == LoadStatus::Loaded; });
          }));
    if (!loaded) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    Print("DeviceBitmap", TimeStage(runs, [&] {
              std::optional<DibPicture> picture;
              // In the browser's pixel order: R, G, B, A bytes in memory.
              return Milliseconds([&] { picture = DecodeLoaded(image, DibPixelOrder::Bgr); });
          }));
    const struct {
        const char* Name;
        int CommandId;
    } cores[] = {{"Invert", IDM_INVERT}, {"Gray", IDM_GRAYSCALE}, {"TrueTo256", IDM_TRUE_TO_256}};
    for (const auto& core : cores) {
        const OperationEntry& entry = *FindOperation(core.CommandId);
        Print(core.Name, TimeStage(runs, [&] { return RunCore(entry, image); }));
    }
    return 0;
}
