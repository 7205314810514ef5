// "True to 256" against "Invert" on a 24-megapixel photo-like image in which
// all 4096 color keys occur, and the steps of "True to 256" on their own.
#include <benchmark/benchmark.h>

#include "bench/loaded_inputs.h"
#include "ops/color/invert.h"
#include "ops/color/true_to_256.h"

namespace {

// The yardstick: an operation that also makes a whole result image from the same photo.
void BM_Invert(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildInvertResult(LoadedPhoto()).PackedImage.data());
    SetPixelsProcessed(state);
}

// The whole operation, with making and freeing its result in every run; the benchmarks below time
// parts of it.
void BM_TrueTo256(benchmark::State& state) {
    for (auto _ : state) {
        ResultImage result = OpenTrueTo256Result(LoadedPhoto());
        // The steps depend on each other in this order: the palette is built into the opened
        // result, and the mapping needs the key table this returns.
        const KeyIndexTable indexOfKey = BuildTrueTo256Palette(LoadedPhoto(), result);
        MapTrueTo256Pixels(LoadedPhoto(), indexOfKey, result);
        benchmark::DoNotOptimize(result.PackedImage.data());
    }
    SetPixelsProcessed(state);
}

void BM_CountColorKeys(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CountColorKeys(LoadedPhoto()).data());
    SetPixelsProcessed(state);
}

// The quadratic exchange sort over all 4096 keys of the photo.
void BM_RankByCount(benchmark::State& state) {
    // Counting and compacting happen once, outside the timing.
    const RankTable compacted = CompactKeys(CountColorKeys(LoadedPhoto()));
    for (auto _ : state) {
        // Each run ranks a fresh copy, because the sort works in place and a second pass would
        // find the keys already ranked. The copying is timed with it.
        RankTable table = compacted;
        RankByCount(table);
        benchmark::DoNotOptimize(table.Rows.data());
    }
    // The time depends on the keys, not the pixels, so their number is reported instead of a pixel
    // rate: 4096 keys make 4096 x 4095 / 2 = 8,386,560 pairs.
    state.counters["keys"] = double(compacted.Size);
}

void BM_MapPixels(benchmark::State& state) {
    // Every run maps into this same result, so making it is not part of the time.
    ResultImage result = OpenTrueTo256Result(LoadedPhoto());
    const KeyIndexTable indexOfKey = BuildTrueTo256Palette(LoadedPhoto(), result);
    for (auto _ : state) {
        MapTrueTo256Pixels(LoadedPhoto(), indexOfKey, result);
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
    LoadedPhoto();  // make the input before timing anything
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
