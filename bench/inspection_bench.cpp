// The inspector's work when a command ends (Inspect: the result's histogram
// and statistics, the level map, equalization's shares; the loaded picture's
// are counted once when it is loaded, CountLoaded) beside the
// command's own: its core and pixel pass, and the same followed by writing
// its file, as the window's command does; CountLoaded beside reading the
// file, as "Open" does, and beside reading and decoding it into the device
// bitmap, as the window's "Open" does. On the 24-megapixel photo and gray images;
// throughput in pixels per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>

#include "bench/loaded_dib.h"
#include "bench/loaded_inputs.h"
#include "image/bmp_file_reader.h"
#include "image/result_file.h"
#include "inspect/inspection.h"
#include "resources/resource.h"

namespace {

using Input = const LoadedImage& (*)();

struct Case {
    const char* Name;
    Input Image;
    int CommandId;
    OperationParamsRecord Params;
};

template <class Work>
double Seconds(const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// As the window's CreateDIBitmap decodes it: given turns, in stretches.
std::optional<DibPicture> DecodeAsWindow(const LoadedImage& image) {
    return DecodeLoaded(image, DibPixelOrder::Rgb, [] {});
}

OperationOutput RunCore(const Case& c) {
    const OperationEntry& entry = *FindOperation(c.CommandId);
    OperationOutput output = entry.Build(c.Image(), c.Params);
    if (entry.Pass) entry.Pass(c.Image(), output.Table, output.Result);
    return output;
}

void BM_Core(benchmark::State& state, const Case& c) {
    for (auto _ : state) benchmark::DoNotOptimize(RunCore(c).Result.PackedImage.data());
    SetPixelsProcessed(state);
}

void BM_CoreAndWrite(benchmark::State& state, const Case& c) {
    const std::string path = "/tmp/colorop-inspection-bench-" + std::to_string(getpid()) + ".bmp";
    for (auto _ : state) {
        OperationOutput output = RunCore(c);
        output.Result.OutputPath = path.c_str();
        benchmark::DoNotOptimize(WriteResultFile(output.Result));
    }
    std::remove(path.c_str());
    SetPixelsProcessed(state);
}

void BM_Inspect(benchmark::State& state, const Case& c) {
    const OperationEntry& entry = *FindOperation(c.CommandId);
    const LoadedLevels loaded = CountLoaded(c.Image());
    Inspection inspection;
    for (auto _ : state) {
        state.PauseTiming();
        // Freeing the last result is the command's (PresentResult frees it
        // when no inspector keeps it), so it is not timed here.
        inspection = Inspection();
        OperationOutput output = RunCore(c);
        state.ResumeTiming();
        inspection = Inspect(entry, c.Image(), loaded, c.Params, std::move(output));
        benchmark::DoNotOptimize(inspection.Output.Mean);
    }
    SetPixelsProcessed(state);
}

// Once per loaded picture, not per command.
void BM_CountLoaded(benchmark::State& state, Input image) {
    for (auto _ : state) benchmark::DoNotOptimize(CountLoaded(image()).Stats.Mean);
    SetPixelsProcessed(state);
}

// The file "Open" reads, of the bench size, written once per benchmark.
std::string WriteBenchFile(std::vector<uint8_t> (*makeFile)(int32_t, int32_t)) {
    const std::string path = "/tmp/colorop-inspection-bench-input-" + std::to_string(getpid()) + ".bmp";
    const std::vector<uint8_t> bytes = makeFile(kBenchWidth, kBenchHeight);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// "Open"'s own reading of the file (from the page cache), for comparison
// with CountLoaded.
void BM_Open(benchmark::State& state, std::vector<uint8_t> (*makeFile)(int32_t, int32_t)) {
    const std::string path = WriteBenchFile(makeFile);
    for (auto _ : state) {
        LoadedImage loaded;
        if (ReadBitmapFile(path.c_str(), loaded) != LoadStatus::Loaded) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(loaded.DibMemory.data());
    }
    std::remove(path.c_str());
    SetPixelsProcessed(state);
}

// "Open" as the window runs it, its reading of the file and its decoding
// into the device bitmap, each timed, and CountLoaded after it: the count's
// share of the read and of both, over all runs.
void BM_OpenAndCount(benchmark::State& state, std::vector<uint8_t> (*makeFile)(int32_t, int32_t)) {
    const std::string path = WriteBenchFile(makeFile);
    // Once untimed: the first run's fresh pages would outweigh the rest.
    {
        LoadedImage loaded;
        ReadBitmapFile(path.c_str(), loaded);
        DecodeAsWindow(loaded);
        CountLoaded(loaded);
    }
    double read = 0, decode = 0, count = 0;
    for (auto _ : state) {
        LoadedImage loaded;
        bool done = false;
        read += Seconds([&] { done = ReadBitmapFile(path.c_str(), loaded) == LoadStatus::Loaded; });
        // The decoded picture is freed inside the decode's time. A failed
        // read or decode ends the runs: nothing to go on with.
        if (done) decode += Seconds([&] { done = DecodeAsWindow(loaded).has_value(); });
        if (!done) {
            state.SkipWithError("not loaded or not decoded");
            break;
        }
        count += Seconds([&] { benchmark::DoNotOptimize(CountLoaded(loaded).Stats.Mean); });
    }
    std::remove(path.c_str());
    const double runs = double(state.iterations());
    state.counters["read_ms"] = 1000 * read / runs;
    state.counters["decode_ms"] = 1000 * decode / runs;
    state.counters["count_ms"] = 1000 * count / runs;
    state.counters["share_of_read"] = count / read;
    state.counters["share_of_read_and_decode"] = count / (read + decode);
    SetPixelsProcessed(state);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LoadedPhoto();  // make the inputs before timing anything
    LoadedGray();
    static const Case cases[] = {
        {"Invert/photo", &LoadedPhoto, IDM_INVERT, {}},
        {"Gray/photo", &LoadedPhoto, IDM_GRAYSCALE, {}},
        {"TrueTo256/photo", &LoadedPhoto, IDM_TRUE_TO_256, {}},
        {"Invert/gray", &LoadedGray, IDM_INVERT, {}},
        {"Stretch/gray", &LoadedGray, IDM_STRETCH, {50, 150, 2.0f, 128}},
        {"Equalize/gray", &LoadedGray, IDM_EQUALIZE, {0, 0, 2.0f, 128}},
    };
    for (const Case& c : cases) {
        const std::string name = c.Name;
        for (const auto& [kind, function] :
             {std::pair{"Core/", &BM_Core}, {"CoreAndWrite/", &BM_CoreAndWrite}, {"Inspect/", &BM_Inspect}}) {
            benchmark::internal::Benchmark* bench =
                benchmark::RegisterBenchmark((kind + name).c_str(), function, c)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            // Only the inspection is timed, not the command before it: where
            // it takes almost nothing, a time-bound count of runs would be
            // endless.
            if (function == &BM_Inspect) bench->Iterations(30);
        }
    }
    for (const auto& [name, image, makeFile] :
         {std::tuple{"photo", &LoadedPhoto, &MakePhotoBmp}, {"gray", &LoadedGray, &MakeGrayBmp}}) {
        benchmark::RegisterBenchmark(("Open/" + std::string(name)).c_str(), BM_Open, makeFile)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("CountLoaded/" + std::string(name)).c_str(), BM_CountLoaded, image)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("OpenAndCount/" + std::string(name)).c_str(), BM_OpenAndCount, makeFile)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
