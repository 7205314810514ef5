// Making the device bitmap that the main window paints, from the loaded
// packed image, on 24-megapixel images: a photo-like 24-bit image and an
// 8-bit gray one. Throughput is in bytes of the packed image per second.
#include <benchmark/benchmark.h>

#include "image/bmp_loader.h"
#include "image/display_objects.h"
#include "tools/sample_image.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;  // 24 megapixels

LoadedImage Load(const std::vector<uint8_t>& file) {
    LoadedImage image;
    LoadBitmapBytes(file, image);
    return image;
}

const LoadedImage& Photo() {
    static const LoadedImage image = Load(MakePhotoBmp(kWidth, kHeight));
    return image;
}

const LoadedImage& Gray() {
    static const LoadedImage image = Load(MakeGrayBmp(kWidth, kHeight));
    return image;
}

void BM_DeviceBitmap(benchmark::State& state, const LoadedImage& (*input)()) {
    const LoadedImage& image = input();
    for (auto _ : state) {
        // The platform's CreateDIBitmap needs no display context of a window.
        HBITMAP bitmap = CreateDeviceBitmap(nullptr, image.DibMemory.data(), image.ColorCount);
        if (!bitmap) state.SkipWithError("no bitmap");
        DeleteObject(bitmap);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.PackedLength()));
}

BENCHMARK_CAPTURE(BM_DeviceBitmap, photo, &Photo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DeviceBitmap, gray, &Gray)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Photo();  // make the inputs before timing anything
    Gray();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
