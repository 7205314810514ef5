// libFuzzer target: the palette point transforms and histogram equalization
// of a loaded 256-entry image, with a few parameter sets, some taken from the
// input itself. Every result must pass CheckResult, and a point transform
// must change nothing but the color table.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "image/gray_table.h"
#include "ops/gray/params_text.h"
#include "ops/gray/point_maps.h"
#include "ops/histogram/equalize.h"

namespace {

// The transforms rewrite only the 256 table entries, and equalization reads
// one byte per pixel: a row of 256 pixels already holds every level. 2 KiB
// (1 KiB of table, the rest rows) is plenty, and each input builds a dozen
// results.
constexpr int64_t kMaxPackedLength = 2 << 10;

// The dialog's default texts, a few sets from the tests' worked examples, one
// with the extremes of every field, and two taken from the input's last
// bytes: once as raw values (any float, NaN and infinities included), once as
// texts typed into the four fields.
std::vector<OperationParamsRecord> ParameterSets(std::span<const uint8_t> file) {
    std::vector<OperationParamsRecord> sets = {
        ParseParamsTexts(kFirstPointDefaultText, kSecondPointDefaultText, kRatioDefaultText,
                         kNewScaleDefaultText),
        {50, 150, 2.0f, 255},
        {0, 45, 0.5f, 2},
        {100, 200, -1.0f, 1},
        {200, 100, 1.0f, 0},
        {INT32_MIN, INT32_MAX, 3.0e38f, INT32_MIN},
    };
    if (file.size() >= 16) {
        const uint8_t* tail = file.data() + file.size() - 16;
        OperationParamsRecord raw;
        raw.FirstPoint = int32_t(ReadU32(tail));
        raw.SecondPoint = int32_t(ReadU32(tail + 4));
        const uint32_t ratioBits = ReadU32(tail + 8);
        std::memcpy(&raw.StretchRatio, &ratioBits, sizeof ratioBits);
        raw.NewScale = int32_t(ReadU32(tail + 12));
        sets.push_back(raw);
    }
    if (file.size() >= 64) {
        const auto text = [&](size_t from) {
            return std::string_view(reinterpret_cast<const char*>(file.data()) + file.size() - from, 16);
        };
        sets.push_back(ParseParamsTexts(text(64), text(48), text(32), text(16)));
    }
    return sets;
}

// A point transform's result is the loaded packed image with only its 256
// table entries rewritten, each to the gray of its blue byte's level, which
// the palette repeats.
void CheckOnlyTableRewritten(const LoadedImage& image, const ResultImage& result,
                             const std::function<uint8_t(uint8_t)>& level) {
    const size_t tableEnd = kInfoHeaderSize + kTableEntrySize * kGrayTableCount;
    const std::span<const uint8_t> source = image.DibMemory;
    const std::span<const uint8_t> packed = result.PackedImage;
    Require(packed.size() == source.size() && result.PaletteEntries.size() == kGrayTableCount);
    Require(std::equal(packed.begin(), packed.begin() + kInfoHeaderSize, source.begin()));
    Require(std::equal(packed.begin() + tableEnd, packed.end(), source.begin() + tableEnd));
    for (size_t i = 0; i < kGrayTableCount; ++i) {
        const uint8_t g = level(image.ColorTable()[kTableEntrySize * i]);
        const uint8_t* entry = packed.data() + kInfoHeaderSize + kTableEntrySize * i;
        Require(entry[0] == g && entry[1] == g && entry[2] == g && entry[3] == 0);
        const PaletteEntry& p = result.PaletteEntries[i];
        Require(p.peRed == g && p.peGreen == g && p.peBlue == g);
    }
}

void RunPointTransforms(const LoadedImage& image, const OperationParamsRecord& params) {
    const std::function<uint8_t(uint8_t)> maps[] = {
        [&](uint8_t b) { return StretchLevel(b, params); },
        [&](uint8_t b) { return ClipLevel(b, params); },
        [&](uint8_t b) { return ThresholdLevel(b, params); },
        [&](uint8_t b) { return SliceLevel(b, params, 0); },
        [&](uint8_t b) { return SliceLevel(b, params, 1); },
    };
    for (const auto& map : maps) {
        const ResultImage result = BuildPointTransformResult(image, map);
        CheckResult(image, result);
        CheckOnlyTableRewritten(image, result, map);
    }
    Fold(uint32_t(StretchParamsRefusal(params).has_value()) |
         uint32_t(AreaParamsRefusal(params).has_value()) << 1 |
         uint32_t(PointParamsRefusal(params).has_value()) << 2);
}

void RunEqualization(const LoadedImage& image, int32_t newScale) {
    if (NewScaleRefusal(newScale)) return;
    EqualizePlan plan = PlanEqualization(image, newScale);
    RemapPixels(image, plan.LevelMap, plan.Result);
    CheckResult(image, plan.Result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    LoadedImage image;
    if (!LoadWithin(file, kMaxPackedLength, image) || GrayTableRefusal(image)) return 0;

    for (const OperationParamsRecord& params : ParameterSets(file)) {
        RunPointTransforms(image, params);
        RunEqualization(image, params.NewScale);
    }
    return 0;
}
