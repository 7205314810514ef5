// The pixel passes of Color to Grayscale, Histogram Equalization and True to
// 256 on 24-megapixel images, into results made beforehand (no page faults
// timed), on one thread and on all, beside a streaming copy: the bound that
// the bytes a pass must read and write set. Throughput is in bytes read plus
// bytes written per second, so each pass's figure compares with the copy's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/loaded_inputs.h"
#include "common/row_bands.h"
#include "ops/color/grayscale.h"
#include "ops/color/true_to_256.h"
#include "ops/histogram/equalize.h"

namespace {

const size_t kAllThreads = BandThreads();

size_t PixelBytes(const LoadedImage& image) { return size_t(image.Height) * size_t(image.RowBytes); }

void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Reads and writes the photo's pixel bytes once.
void BM_StreamCopy(benchmark::State& state) {
    const LoadedImage& photo = LoadedPhoto();
    std::vector<uint8_t> target(PixelBytes(photo), 1);
    for (auto _ : state) {
        CopyInBands(target.data(), photo.Row(photo.Height - 1), target.size());
        benchmark::DoNotOptimize(target.data());
    }
    SetBytes(state, 2 * target.size());
}

void BM_GrayRows(benchmark::State& state) {
    const LoadedImage& photo = LoadedPhoto();
    ResultImage result = BuildGrayscaleResult(photo);
    for (auto _ : state) {
        ConvertPixelsToGray(photo, result);
        benchmark::DoNotOptimize(result.PackedImage.data());
    }
    SetBytes(state, PixelBytes(photo) + size_t(photo.Height) * size_t(RowBytesFor(photo.Width, 8)));
}

void BM_EqualizeRemap(benchmark::State& state) {
    const LoadedImage& gray = LoadedGray();
    EqualizePlan plan = PlanEqualization(gray, 128);
    for (auto _ : state) {
        RemapPixels(gray, plan.LevelMap, plan.Result);
        benchmark::DoNotOptimize(plan.Result.PackedImage.data());
    }
    SetBytes(state, 2 * PixelBytes(gray));
}

void BM_EqualizeCount(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CountLevels(LoadedGray()).data());
    SetBytes(state, PixelBytes(LoadedGray()));
}

void BM_TrueTo256Count(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CountColorKeys(LoadedPhoto()).data());
    SetBytes(state, PixelBytes(LoadedPhoto()));
}

void BM_TrueTo256Map(benchmark::State& state) {
    const LoadedImage& photo = LoadedPhoto();
    ResultImage result = OpenTrueTo256Result(photo);
    const KeyIndexTable indexOfKey = BuildTrueTo256Palette(photo, result);
    for (auto _ : state) {
        MapTrueTo256Pixels(photo, indexOfKey, result);
        benchmark::DoNotOptimize(result.PackedImage.data());
    }
    SetBytes(state, PixelBytes(photo) + size_t(photo.Height) * size_t(RowBytesFor(photo.Width, 8)));
}

void Register() {
    const struct {
        const char* Name;
        void (*Run)(benchmark::State&);
    } passes[] = {{"StreamCopy", BM_StreamCopy},         {"GrayRows", BM_GrayRows},
                  {"EqualizeCount", BM_EqualizeCount},   {"EqualizeRemap", BM_EqualizeRemap},
                  {"TrueTo256Count", BM_TrueTo256Count}, {"TrueTo256Map", BM_TrueTo256Map}};
    std::vector<size_t> threadCounts = {kAllThreads};
    if (kAllThreads != 1) threadCounts.push_back(1);  // on one CPU all is one
    for (const size_t threads : threadCounts) {
        for (const auto& pass : passes) {
            const std::string name = std::string(pass.Name) + "/threads:" + std::to_string(threads);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [pass, threads](benchmark::State& state) {
                                             SetBandThreads(threads);
                                             pass.Run(state);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LoadedPhoto();  // make the inputs before timing anything
    LoadedGray();
    Register();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
