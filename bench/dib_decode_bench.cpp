// Decoding 100-megapixel packed images into device bitmaps, as
// CreateDIBitmap does: 24 bits and 8 bits per pixel.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/dib/dib_decode.h"

namespace {

constexpr int32_t kWidth = 12500, kHeight = 8000;  // 100 megapixels

struct Packed {
    DibHeader Header;
    std::vector<DibTableEntry> Table;
    std::vector<uint8_t> Bits;
};

Packed MakePacked(uint16_t bitCount) {
    Packed p;
    p.Header = {kWidth, kHeight, bitCount, 0};
    p.Bits.resize(*DibPixelBytes(p.Header));
    uint32_t state = 12345;  // a cheap generator: no run of equal bytes to favour a branch
    for (uint8_t& byte : p.Bits) byte = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    for (uint32_t i = 0; i < DibTableCount(p.Header); ++i)
        p.Table.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 0});
    return p;
}

void DecodeBench(benchmark::State& state, uint16_t bitCount) {
    const Packed p = MakePacked(bitCount);
    const DibInput input{p.Header, p.Table.data(), uint32_t(p.Table.size()), p.Bits.data(), p.Bits.size()};
    for (auto _ : state) {
        std::optional<DibPicture> picture = DecodeDib(input);
        benchmark::DoNotOptimize(picture->Pixels.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.Bits.size()));
    state.counters["pixels/s"] =
        benchmark::Counter(double(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}

void BM_DecodeTrueColor(benchmark::State& state) { DecodeBench(state, 24); }
void BM_DecodeEightBit(benchmark::State& state) { DecodeBench(state, 8); }

BENCHMARK(BM_DecodeTrueColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEightBit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
