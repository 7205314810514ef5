// Loading, every operation as colorop-batch runs it, the histogram count and
// writing, on 24-megapixel images: a photo-like 24-bit image in which all
// 4096 color keys occur, and an 8-bit gray one. Throughput is in bytes of the
// input's packed image (of the written file for writing) per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/loaded_inputs.h"
#include "image/bmp_file_reader.h"
#include "image/result_file.h"
#include "ops/histogram/histogram_stats.h"
#include "resources/resource.h"
#include "tools/batch/batch_run.h"

namespace {

// One input in both forms: the file at Path for the loading benchmark, and the picture already
// read from it for the others, which so time no reading.
struct BenchInput {
    std::string Path;
    LoadedImage Image;
};

// kind keeps the two inputs of one process apart: process 123 writes its photo to
// /tmp/colorop-operations-bench-123-photo.bmp.
BenchInput MakeInput(const char* kind, const std::vector<uint8_t>& file) {
    BenchInput input;
    input.Path = "/tmp/colorop-operations-bench-" + std::to_string(getpid()) + "-" + kind + ".bmp";
    // The stream closes at the end of this statement; the read below needs the whole file on the
    // disk side of it, not in its buffer.
    std::ofstream(input.Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    ReadBitmapFile(input.Path.c_str(), input.Image);
    return input;
}

// Made on the first call and kept until exit, so the benchmarks can call it inside their timed
// loops at almost no cost.
const BenchInput& Photo() {
    static const BenchInput input = MakeInput("photo", MakePhotoBmp(kBenchWidth, kBenchHeight));
    return input;
}

const BenchInput& Gray() {
    static const BenchInput input = MakeInput("gray", MakeGrayBmp(kBenchWidth, kBenchHeight));
    return input;
}

using Input = const BenchInput& (*)();

// bytes is the amount for one run, multiplied here by the number of runs. The photo's pixels alone
// are 6000 x 3 x 4000 = 72,000,000 bytes a run.
void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Load(benchmark::State& state, Input input) {
    for (auto _ : state) {
        LoadedImage image;
        benchmark::DoNotOptimize(ReadBitmapFile(input().Path.c_str(), image));
    }
    SetBytes(state, input().Image.PackedLength());
}

// The command is put together once, before the loop. Its parameters stay texts, so whatever
// BuildBatchResult does with them is timed in every run.
void BM_Operation(benchmark::State& state, Input input, int operation, DialogTexts texts) {
    BatchCommand command;
    command.Operation = FindOperation(operation);
    command.Texts = texts;
    for (auto _ : state) {
        ResultImage result;
        // A true return means there is no result; the benchmark is then reported as an error and
        // not as a time.
        if (BuildBatchResult(input().Image, command, result)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(result.PackedImage.data());
    }
    // The input's length, whatever the size of the result, so that the rates of operations on the
    // same input compare as their times do.
    SetBytes(state, input().Image.PackedLength());
}

void BM_Histogram(benchmark::State& state, Input input) {
    // Using one value of the histogram keeps the compiler from dropping the count as unused.
    for (auto _ : state) benchmark::DoNotOptimize(CountHistogram(input().Image).MaxCount);
    SetBytes(state, input().Image.PackedLength());
}

void BM_Write(benchmark::State& state, Input input) {
    BatchCommand command;  // Invert: a result as long as the input
    command.Operation = FindOperation(IDM_INVERT);
    ResultImage result;
    BuildBatchResult(input().Image, command, result);
    // A name of its own beside the input, which the loading benchmark still needs unchanged.
    const std::string path = input().Path + ".out";
    result.OutputPath = path.c_str();
    for (auto _ : state) benchmark::DoNotOptimize(WriteResultFile(result));
    std::remove(path.c_str());
    SetBytes(state, kFileHeaderSize + result.PackedLength());
}

// Registers at run time, as the names and inputs come from tables. It has to run before
// RunSpecifiedBenchmarks, which sees only what is registered by then.
void Register() {
    const auto add = [](const std::string& name, auto&& function) {
        benchmark::RegisterBenchmark(name.c_str(), function)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    const struct {
        const char* Name;
        Input Source;
    } inputs[] = {{"photo", &Photo}, {"gray", &Gray}};
    for (const auto& in : inputs) {
        // in is captured by value: the benchmarks run after Register has returned, when the inputs
        // array no longer exists. A reference would dangle.
        add(std::string("Load/") + in.Name, [in](benchmark::State& s) { BM_Load(s, in.Source); });
        add(std::string("Histogram/") + in.Name, [in](benchmark::State& s) { BM_Histogram(s, in.Source); });
        add(std::string("Write/") + in.Name, [in](benchmark::State& s) { BM_Write(s, in.Source); });
    }
    const struct {
        const char* Name;
        Input Source;
        int Operation;  // the menu command
        // An empty pair of braces leaves the texts as DialogTexts itself sets them.
        DialogTexts Texts;
    } operations[] = {
        {"Invert/photo", &Photo, IDM_INVERT, {}},
        {"Invert/gray", &Gray, IDM_INVERT, {}},
        {"Gray/photo", &Photo, IDM_GRAYSCALE, {}},
        {"TrueTo256/photo", &Photo, IDM_TRUE_TO_256, {}},
        {"Stretch/gray", &Gray, IDM_STRETCH, {"50", "150", "2.0", "128"}},
        {"Clip/gray", &Gray, IDM_CLIP, {"100", "200", "2.0", "128"}},
        {"Threshold/gray", &Gray, IDM_THRESHOLD, {"128", "0", "2.0", "128"}},
        {"Slice/gray", &Gray, IDM_SLICE, {"100", "150", "2.0", "128"}},
        {"SliceBackground/gray", &Gray, IDM_SLICE_BACKGROUND, {"100", "150", "2.0", "128"}},
        {"Equalize/gray", &Gray, IDM_EQUALIZE, {}},
    };
    // Captured by value for the same reason as above; the copy carries the texts along.
    for (const auto& op : operations)
        add(op.Name, [op](benchmark::State& s) { BM_Operation(s, op.Source, op.Operation, op.Texts); });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Photo();  // make and load the inputs before timing anything
    Gray();
    Register();
    benchmark::RunSpecifiedBenchmarks();
    // The files go only after all runs, since loading opens them by name each time.
    std::remove(Photo().Path.c_str());
    std::remove(Gray().Path.c_str());
    return 0;
}
