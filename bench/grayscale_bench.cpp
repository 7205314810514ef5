// "Color to Grayscale" on a 24-megapixel photo-like image: the whole pixel
// pass, and GrayLevel per pixel by its formula against its product tables and
// against the rows' integer path.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/loaded_inputs.h"
#include "ops/color/gray_level.h"
#include "ops/color/gray_level_rows.h"
#include "ops/color/grayscale.h"

namespace {

// One gray byte per pixel into gray, by the given GrayLevel.
template <typename Gray>
void GrayPass(const Gray& gray, std::vector<uint8_t>& target) {
    const LoadedImage& image = LoadedPhoto();
    uint8_t* out = target.data();
    for (int32_t row = 0; row < image.Height; ++row) {
        const uint8_t* pixel = image.Row(row);
        for (int32_t x = 0; x < image.Width; ++x, pixel += 3) *out++ = gray(pixel[2], pixel[1], pixel[0]);
    }
}

void BM_GrayLevelFormula(benchmark::State& state) {
    std::vector<uint8_t> target(size_t(kBenchWidth) * kBenchHeight);
    for (auto _ : state) {
        GrayPass(GrayLevel, target);
        benchmark::DoNotOptimize(target.data());
    }
    SetPixelsProcessed(state);
}

void BM_GrayLevelTable(benchmark::State& state) {
    std::vector<uint8_t> target(size_t(kBenchWidth) * kBenchHeight);
    const GrayLevelTable table;
    for (auto _ : state) {
        GrayPass(table, target);
        benchmark::DoNotOptimize(target.data());
    }
    SetPixelsProcessed(state);
}

// The same pass a row at a time, as the operation runs it (on one thread here).
void BM_GrayLevelRows(benchmark::State& state) {
    std::vector<uint8_t> target(size_t(kBenchWidth) * kBenchHeight);
    const GrayLevelRows rows;
    const LoadedImage& image = LoadedPhoto();
    for (auto _ : state) {
        for (int32_t row = image.Height; row-- > 0;)  // bottom-up, in memory order, as the operation
            rows(image.Row(row), target.data() + size_t(image.Height - 1 - row) * size_t(image.Width),
                 image.Width);
        benchmark::DoNotOptimize(target.data());
    }
    SetPixelsProcessed(state);
}

// The rows of a gray picture stored as true color (the photo's green in all
// three bytes), where every pixel has a whole level.
void BM_GrayLevelRowsOfGrays(benchmark::State& state) {
    const LoadedImage& image = LoadedPhoto();
    const size_t rowBytes = size_t(image.RowBytes);
    std::vector<uint8_t> grays(rowBytes * size_t(image.Height));
    for (int32_t row = 0; row < image.Height; ++row)
        for (int32_t x = 0; x < image.Width; ++x)
            std::fill_n(&grays[size_t(row) * rowBytes + 3 * size_t(x)], 3, image.Row(row)[3 * x + 1]);
    std::vector<uint8_t> target(size_t(kBenchWidth) * kBenchHeight);
    const GrayLevelRows rows;
    const GrayLevelTable table;
    const bool byTable = state.range(0) == 1;
    for (auto _ : state) {
        for (int32_t row = 0; row < image.Height; ++row) {
            const uint8_t* source = &grays[size_t(row) * rowBytes];
            uint8_t* out = target.data() + size_t(row) * size_t(image.Width);
            if (byTable)
                for (int32_t x = 0; x < image.Width; ++x)
                    out[x] = table(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
            else
                rows(source, out, image.Width);
        }
        benchmark::DoNotOptimize(target.data());
    }
    SetPixelsProcessed(state);
}

void BM_Grayscale(benchmark::State& state) {
    for (auto _ : state) {
        ResultImage result = BuildGrayscaleResult(LoadedPhoto());
        ConvertPixelsToGray(LoadedPhoto(), result);
        benchmark::DoNotOptimize(result.PackedImage.data());
    }
    SetPixelsProcessed(state);
}

BENCHMARK(BM_GrayLevelFormula)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrayLevelTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrayLevelRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrayLevelRowsOfGrays)
    ->ArgName("tables")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Grayscale)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LoadedPhoto();  // make the input before timing anything
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
