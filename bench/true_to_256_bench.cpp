// "True to 256" against "Invert" on a 24-megapixel photo-like image in which
// all 4096 color keys occur, and the steps of "True to 256" on their own.
#include <benchmark/benchmark.h>

#include "image/bmp_loader.h"
#include "ops/color/invert.h"
#include "ops/color/true_to_256.h"
#include "tools/sample_image.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;  // 24 megapixels

const LoadedImage& Photo() {
    static const LoadedImage image = [] {
        LoadedImage loaded;
        LoadBitmapBytes(MakePhotoBmp(kWidth, kHeight), loaded);
        return loaded;
    }();
    return image;
}

void SetPixelsProcessed(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void BM_Invert(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildInvertResult(Photo()).PackedImage.data());
    SetPixelsProcessed(state);
}

void BM_TrueTo256(benchmark::State& state) {
    for (auto _ : state) {
        ResultImage result = OpenTrueTo256Result(Photo());
        const KeyIndexTable indexOfKey = BuildTrueTo256Palette(Photo(), result);
        MapTrueTo256Pixels(Photo(), indexOfKey, result);
        benchmark::DoNotOptimize(result.PackedImage.data());
    }
    SetPixelsProcessed(state);
}

void BM_CountColorKeys(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CountColorKeys(Photo()).data());
    SetPixelsProcessed(state);
}

// The quadratic exchange sort over all 4096 keys of the photo.
void BM_RankByCount(benchmark::State& state) {
    const RankTable compacted = CompactKeys(CountColorKeys(Photo()));
    for (auto _ : state) {
        RankTable table = compacted;
        RankByCount(table);
        benchmark::DoNotOptimize(table.Rows.data());
    }
    state.counters["keys"] = double(compacted.Size);
}

void BM_MapPixels(benchmark::State& state) {
    ResultImage result = OpenTrueTo256Result(Photo());
    const KeyIndexTable indexOfKey = BuildTrueTo256Palette(Photo(), result);
    for (auto _ : state) {
        MapTrueTo256Pixels(Photo(), indexOfKey, result);
        benchmark::DoNotOptimize(result.PackedImage.data());
    }
    SetPixelsProcessed(state);
}

BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrueTo256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountColorKeys)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RankByCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Photo();  // make the input before timing anything
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
