// Pixel passes over the rows of a loaded image, in as many bands of rows as
// its size is worth (see common/row_bands.h), and the counting they share.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/row_bands.h"
#include "image/loaded_image.h"
#include "image/result_image.h"

// Runs passRows(band) over the image's pixel rows, band by band.
template <class PassRows>
void ForEachRowBandOf(const LoadedImage& image, const PassRows& passRows) {
    ForEachRowBand(image.PixelRows(),
                   RowBandCount(image.PixelRows(), size_t(image.RowBytes), kBandsPerThread),
                   [&](RowBand band, size_t) { passRows(band); });
}

// Runs passRow(source, target) over every pixel row of image, in bands:
// source is the loaded row, target the same row of result, whose rows are
// resultRowBytes long and end where its packed image ends, bottom-up like
// the loaded ones. passRow writes bytes, which may alias whatever it reads
// through a reference: its loop bounds are best captured by value.
template <class PassRow>
void ForEachSourceAndResultRow(const LoadedImage& image, ResultImage& result, int32_t resultRowBytes,
                               const PassRow& passRow) {
    uint8_t* packed = result.PackedImage.data();
    const size_t length = result.PackedImage.size();
    ForEachRowBandOf(image, [&](RowBand band) {
        // Bottom row first: in memory order, as the rows are stored
        // bottom-up. Walked the other way, every row starts a stream the
        // processor's prefetching has to find again, which halved the speed
        // of a pass on one thread.
        for (int32_t row = band.Last; row-- > band.First;)
            passRow(image.Row(row), packed + RowOffset(length, resultRowBytes, row));
    });
}

// Counters of kValues values, 32 bits each, wrapping.
template <size_t kValues>
using Tally = std::array<uint32_t, kValues>;

// Four tallies that a pass adds to in turn: with one, a run of equal values
// makes every increment wait for the one before.
template <size_t kValues>
using Tallies = std::array<Tally<kValues>, 4>;

// count bytes, each a value, added to the four tallies in turn.
inline void CountBytes(const uint8_t* bytes, size_t count, Tallies<256>& tallies) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        ++tallies[0][bytes[i]];
        ++tallies[1][bytes[i + 1]];
        ++tallies[2][bytes[i + 2]];
        ++tallies[3][bytes[i + 3]];
    }
    for (; i < count; ++i) ++tallies[0][bytes[i]];
}

// Byte values counted two at a time: one increment per pair of bytes, into
// a counter for each of the 65,536 pairs (256 KiB, which the second-level
// cache holds), folded into the 256 counts at the end. A picture's
// neighbouring bytes are often equal or close, so that counted one at a
// time, most increments wait for the store of one before (the four
// Tallies hide only part of that); by pairs, there are half as many and they
// fall on far more counters. A 24-megapixel gray picture on one thread:
// 11.1 ms by single bytes into four tallies, 6.1 by pairs.
class BytePairTally {
  public:
    // The counters are cleared by Clear, on the thread that counts.
    BytePairTally() : pairs_(new uint32_t[kPairs]) {}

    void Clear() {
        std::memset(pairs_.get(), 0, kPairs * sizeof(uint32_t));
        singles_ = {};
    }

    // count bytes, each a value.
    void Add(const uint8_t* bytes, size_t count) {
        uint32_t* pairs = pairs_.get();
        size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            ++pairs[word & 0xFFFF];
            ++pairs[word >> 16 & 0xFFFF];
            ++pairs[word >> 32 & 0xFFFF];
            ++pairs[word >> 48];
        }
        for (; i < count; ++i) ++singles_[bytes[i]];
    }

    // Values counted one at a time, added to the pairs' in Sum.
    Tally<256>& Singles() { return singles_; }

    // How many bytes of each value were counted, modulo 2^32. Each pair
    // counts once for both its bytes, whichever order they were loaded in.
    Tally<256> Sum() const {
        Tally<256> sum = singles_;
        const uint32_t* pairs = pairs_.get();
        for (size_t high = 0; high < 256; ++high, pairs += 256) {
            uint32_t row = 0;
            for (size_t low = 0; low < 256; ++low) {
                sum[low] += pairs[low];
                row += pairs[low];
            }
            sum[high] += row;
        }
        return sum;
    }

  private:
    static constexpr size_t kPairs = size_t(1) << 16;
    std::unique_ptr<uint32_t[]> pairs_;
    Tally<256> singles_{};
};

// The first width pixels of a 1-bit row counted by value, the leftmost pixel
// in the most significant bit.
template <class Counts>
void CountBits(const uint8_t* row, uint32_t width, Counts& counts) {
    const uint32_t wholeBytes = width / 8;
    uint32_t ones = 0;
    for (uint32_t i = 0; i < wholeBytes; ++i) ones += uint32_t(std::popcount(row[i]));
    const uint32_t rest = width % 8;
    if (rest != 0) ones += uint32_t(std::popcount(uint8_t(row[wholeBytes] >> (8 - rest))));
    counts[1] += ones;
    counts[0] += width - ones;
}

// The first width pixels of a 4-bit row counted by value, the leftmost pixel
// in the high nibble.
template <class Counts>
void CountNibbles(const uint8_t* row, uint32_t width, Counts& counts) {
    const uint32_t wholeBytes = width / 2;
    for (uint32_t i = 0; i < wholeBytes; ++i) {
        ++counts[row[i] >> 4];
        ++counts[row[i] & 0x0F];
    }
    if (width % 2 != 0) ++counts[row[wholeBytes] >> 4];
}

// Runs countRows(band, tallies) over the image's pixel rows, each band into
// tallies of its own, and returns their sum: modulo 2^32, what one counter
// over all rows would hold.
template <size_t kValues, class CountRows>
Tally<kValues> CountInRowBands(const LoadedImage& image, const CountRows& countRows) {
    const size_t bands = RowBandCount(image.PixelRows(), size_t(image.RowBytes));
    std::vector<Tallies<kValues>> tallies(bands, Tallies<kValues>{});
    ForEachRowBand(image.PixelRows(), bands, [&](RowBand band, size_t k) { countRows(band, tallies[k]); });
    Tally<kValues> sum{};
    for (const Tallies<kValues>& band : tallies)
        for (const Tally<kValues>& tally : band)
            for (size_t v = 0; v < kValues; ++v) sum[v] += tally[v];
    return sum;
}

// Runs countRows(band, tally) over the image's pixel rows, each band into a
// BytePairTally of its own, and returns the sum of their counts, as
// CountInRowBands does. Throws std::bad_alloc before any band is counted.
template <class CountRows>
Tally<256> CountBytePairsInRowBands(const LoadedImage& image, const CountRows& countRows) {
    const size_t bands = RowBandCount(image.PixelRows(), size_t(image.RowBytes));
    std::vector<BytePairTally> tallies(bands);
    std::vector<Tally<256>> counts(bands);
    // Cleared and folded on the threads that count: 256 KiB each.
    ForEachRowBand(image.PixelRows(), bands, [&](RowBand band, size_t k) {
        tallies[k].Clear();
        countRows(band, tallies[k]);
        counts[k] = tallies[k].Sum();
    });
    Tally<256> sum{};
    for (const Tally<256>& band : counts)
        for (size_t v = 0; v < 256; ++v) sum[v] += band[v];
    return sum;
}
