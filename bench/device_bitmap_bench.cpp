// Making the device bitmap that the main window paints, from the loaded
// packed image, on 24-megapixel images: a photo-like 24-bit image and an
// 8-bit gray one. Throughput is in bytes of the packed image per second.
#include <benchmark/benchmark.h>

#include "app/display_objects.h"
#include "bench/loaded_inputs.h"

namespace {

void BM_DeviceBitmap(benchmark::State& state, const LoadedImage& (*input)()) {
    const LoadedImage& image = input();
    for (auto _ : state) {
        // The platform's CreateDIBitmap needs no display context of a window.
        HBITMAP bitmap = CreateDeviceBitmap(nullptr, image.DibMemory, image.ColorCount);
        if (!bitmap) state.SkipWithError("no bitmap");
        DeleteObject(bitmap);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.PackedLength()));
}

BENCHMARK_CAPTURE(BM_DeviceBitmap, photo, &LoadedPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DeviceBitmap, gray, &LoadedGray)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LoadedPhoto();  // make the inputs before timing anything
    LoadedGray();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
