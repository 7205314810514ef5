#include "ops/histogram/equalize.h"

#include <algorithm>

#include "image/row_passes.h"
#include "ops/histogram/byte_lookup.h"

namespace {

constexpr uint32_t kLevels = 256;

// Info header and color table: bfOffBits - 14, as the loader only takes files
// whose pixel bits follow the table at once.
constexpr size_t kHeaderPart = kInfoHeaderSize + kTableEntrySize * kLevels;

// Pixels of a row, one byte each from its start, never past the row.
size_t PixelBytesPerRow(const LoadedImage& image) { return size_t(std::min(image.Width, image.RowBytes)); }

}  // namespace

std::optional<Refusal> NewScaleRefusal(int32_t newScale) {
    if (newScale > 255) return Refusal{kErrorCaption, "The new scale can not be larger than 255"};
    return std::nullopt;
}

LevelCounts CountLevels(const LoadedImage& image) {
    const size_t pixels = PixelBytesPerRow(image);
    return CountBytePairsInRowBands(image, [&](RowBand band, BytePairTally& tally) {
        for (int32_t row = band.Last; row-- > band.First;)  // bottom row first: in memory order
            tally.Add(image.Row(row), pixels);
    });
}

ShareTable CumulativeShares(const LevelCounts& counts, int32_t width, int32_t height) {
    ShareTable share{};
    // Without pixels every share would be 0 / 0: they stay 0, so every level
    // maps to 0 and no pixel is there to be remapped anyway.
    if (width == 0 || height == 0) return share;
    const double pixels = double(width) * double(height);
    for (uint32_t k = 0; k < kLevels; ++k) share[k] = float(double(counts[k]) / pixels);
    for (uint32_t k = 1; k < kLevels; ++k) share[k] = float(double(share[k - 1]) + double(share[k]));
    return share;
}

LevelMapTable BuildLevelMap(const ShareTable& cumulative, int32_t newScale) {
    LevelMapTable levelMap{};
    // With 1 the formula gives 0 everywhere. With 0 or less it would give
    // negative levels, whose bytes wrap onto entries no level fills in; the
    // image is then treated as with 1: everything at level 0, shown black.
    if (newScale <= 1) return levelMap;
    const double top = double(newScale - 1);
    for (uint32_t k = 0; k < kLevels; ++k) levelMap[k] = int32_t(double(cumulative[k]) * top);
    return levelMap;
}

LevelMapTable EqualizationLevelMap(const LevelCounts& counts, int32_t width, int32_t height,
                                   int32_t newScale) {
    return BuildLevelMap(CumulativeShares(counts, width, height), newScale);
}

EqualizePlan PlanEqualization(const LoadedImage& image, int32_t newScale) {
    // Unwritten: the header part is copied here, and RemapPixels writes every
    // byte of every row.
    EqualizePlan plan{OpenUnwrittenResult(image, image.PackedLength(), kLevels), {}};
    ResultImage& result = plan.Result;
    std::copy_n(image.DibMemory.begin(), kHeaderPart, result.PackedImage.begin());

    plan.LevelMap = EqualizationLevelMap(CountLevels(image), image.Width, image.Height, newScale);

    // Entries from newScale on stay black in the palette and keep the loaded
    // colors in the table: no output pixel refers to them.
    result.PaletteEntries.assign(kLevels, PaletteEntry{});
    // A single level (newScale 1 or less, see BuildLevelMap) would have the
    // gray 0 / 0: it is black.
    const int32_t levels = std::max(newScale, 1);
    for (int32_t level = 0; level < levels; ++level) {
        const uint8_t gray = levels == 1 ? 0 : uint8_t(int32_t(level * 255.0 / (levels - 1)));
        result.SetTableEntry(uint32_t(level), gray, gray, gray);
    }
    return plan;
}

void RemapPixels(const LoadedImage& image, const LevelMapTable& levelMap, ResultImage& result) {
    // A byte takes the low 8 bits of the level.
    std::array<uint8_t, kLevels> byteOf;
    for (uint32_t k = 0; k < kLevels; ++k) byteOf[k] = uint8_t(levelMap[k]);

    // Result rows lie at the same offsets as the loaded ones: the result is
    // as long as the image. Fill bytes become 0.
    const size_t pixels = PixelBytesPerRow(image);
    const size_t rowBytes = size_t(image.RowBytes);
    const ByteLookupVectors vectors = WidestByteLookup();
    ForEachSourceAndResultRow(image, result, image.RowBytes,
                              [&byteOf, pixels, rowBytes, vectors](const uint8_t* source, uint8_t* target) {
                                  LookUpBytes(byteOf.data(), source, target, pixels, vectors);
                                  std::fill(target + pixels, target + rowBytes, 0);
                              });
}
