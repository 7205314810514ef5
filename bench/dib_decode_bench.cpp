// Decoding 100-megapixel packed images into device bitmaps, as
// CreateDIBitmap does: 24 bits and 8 bits per pixel, and 24 bits in the
// stretches between turns that CreateDIBitmap asks for.
#include <benchmark/benchmark.h>

#include <functional>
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

// In stretches, as CreateDIBitmap decodes, where stretches is set.
void DecodeBench(benchmark::State& state, uint16_t bitCount, bool stretches = false) {
    const Packed p = MakePacked(bitCount);
    const DibInput input{p.Header, p.Table.data(), uint32_t(p.Table.size()), p.Bits.data(), p.Bits.size()};
    const std::function<void()> turn = stretches ? std::function<void()>([] {}) : nullptr;
    for (auto _ : state) {
        std::optional<DibPicture> picture = DecodeDib(input, DibPixelOrder::Rgb, turn);
        benchmark::DoNotOptimize(picture->Pixels.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.Bits.size()));
    state.counters["pixels/s"] =
        benchmark::Counter(double(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}

void BM_DecodeTrueColor(benchmark::State& state) { DecodeBench(state, 24); }
void BM_DecodeEightBit(benchmark::State& state) { DecodeBench(state, 8); }
void BM_DecodeTrueColorInStretches(benchmark::State& state) { DecodeBench(state, 24, true); }

BENCHMARK(BM_DecodeTrueColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEightBit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTrueColorInStretches)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
