// The loaded 24-megapixel inputs of the benchmarks of the cores: a
// photo-like 24-bit image in which all 4096 color keys occur, and an 8-bit
// gray one. Each is made on first use; call it before timing anything.
#pragma once

#include <benchmark/benchmark.h>

#include "image/bmp_loader.h"
#include "tools/sample_image.h"

inline constexpr int32_t kBenchWidth = 6000, kBenchHeight = 4000;

inline LoadedImage LoadBenchInput(const std::vector<uint8_t>& file) {
    LoadedImage image;
    LoadBitmapBytes(file, image);
    return image;
}

inline const LoadedImage& LoadedPhoto() {
    static const LoadedImage image = LoadBenchInput(MakePhotoBmp(kBenchWidth, kBenchHeight));
    return image;
}

inline const LoadedImage& LoadedGray() {
    static const LoadedImage image = LoadBenchInput(MakeGrayBmp(kBenchWidth, kBenchHeight));
    return image;
}

inline void SetPixelsProcessed(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kBenchWidth * kBenchHeight);
}
