// Loading, inverting and writing a 100-megapixel true-color file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "image/bmp_file_reader.h"
#include "image/result_file.h"
#include "ops/color/invert.h"
#include "tools/sample_image.h"

namespace {

// A row is 12500 x 3 = 37500 bytes, a multiple of four, so it has no padding and the pixels take
// 300,000,000 bytes.
constexpr int32_t kWidth = 12500, kHeight = 8000;  // 100 megapixels

// The first call writes the file and later calls return the kept name. The process id in it keeps
// two runs at the same time apart.
const std::string& InputPath() {
    static const std::string path = [] {
        std::string name = "/tmp/colorop-bench-" + std::to_string(getpid()) + ".bmp";
        const auto file = MakePhotoBmp(kWidth, kHeight);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before anyone gets its name.
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        return name;
    }();
    return path;
}

const LoadedImage& Loaded() {
    static const LoadedImage image = [] {
        LoadedImage loaded;
        ReadBitmapFile(InputPath().c_str(), loaded);
        return loaded;
    }();
    return image;
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        // A new image for each run, destroyed inside the timed loop, so that no run starts from
        // one already filled.
        LoadedImage image;
        benchmark::DoNotOptimize(ReadBitmapFile(InputPath().c_str(), image));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Loaded().PackedLength()));
}

void BM_Invert(benchmark::State& state) {
    // The result is a temporary: each run pays for making it and for freeing it.
    for (auto _ : state) benchmark::DoNotOptimize(BuildInvertResult(Loaded()).PackedImage.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Loaded().PackedLength()));
}

void BM_Write(benchmark::State& state) {
    // Built once before the loop, so that only the writing is timed.
    ResultImage result = BuildInvertResult(Loaded());
    const std::string path = InputPath() + ".out";
    result.OutputPath = path.c_str();
    for (auto _ : state) benchmark::DoNotOptimize(WriteResultFile(result));
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(result.PackedLength()));
}

// Real time, so that waiting for the disk or for other threads counts too.
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Loaded();  // make and load the input before timing anything
    benchmark::RunSpecifiedBenchmarks();
    // Only after the last run, as BM_Load reads the file again each time.
    std::remove(InputPath().c_str());
    return 0;
}
