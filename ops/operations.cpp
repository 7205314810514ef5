/*
 * Holds the table of image operations and the one routine that runs an entry of it for any front
 * end. The small functions ahead of the table bring the differing builders and pixel passes to
 * common signatures, so that an entry can hold them as plain pointers. RunOperation takes an entry
 * through its image test, parameters and build, and reports each outcome through the front end.
 * Where the pixel rows need a separate pass, the build leaves a table in its output for that pass
 * to read.
 */
#include "ops/operations.h"

#include <algorithm>
#include <array>
#include <new>

#include "image/gray_table.h"
#include "ops/color/grayscale.h"
#include "ops/color/invert.h"
#include "ops/gray/point_maps.h"
#include "ops/messages.h"
#include "resources/resource.h"

namespace {

using Level = uint8_t (*)(uint8_t b, const OperationParamsRecord& params);

// Narrows a two-argument level function to the one-argument form the builder takes. params is held
// by reference, which suffices because the lambda is used during this call.
template <Level level>
OperationOutput PointTransform(const LoadedImage& image, const OperationParamsRecord& params) {
    return {BuildPointTransformResult(image, [&](uint8_t b) { return level(b, params); })};
}

// The band ends before SecondPoint: with points 50 and 100, b = 100 gives 0 here but 255 in
// SliceWithBackground, and b = 101 gives 0 here but stays 101 there.
uint8_t SliceWithoutBackground(uint8_t b, const OperationParamsRecord& params) {
    return SliceLevel(b, params, 0);
}
uint8_t SliceWithBackground(uint8_t b, const OperationParamsRecord& params) {
    return SliceLevel(b, params, 1);
}

OperationOutput Stretch(const LoadedImage& image, const OperationParamsRecord& params) {
    return PointTransform<StretchLevel>(image, params);
}
OperationOutput Clip(const LoadedImage& image, const OperationParamsRecord& params) {
    return PointTransform<ClipLevel>(image, params);
}
OperationOutput Threshold(const LoadedImage& image, const OperationParamsRecord& params) {
    return PointTransform<ThresholdLevel>(image, params);
}
OperationOutput Slice(const LoadedImage& image, const OperationParamsRecord& params) {
    return PointTransform<SliceWithoutBackground>(image, params);
}
OperationOutput SliceBackground(const LoadedImage& image, const OperationParamsRecord& params) {
    return PointTransform<SliceWithBackground>(image, params);
}

OperationOutput Invert(const LoadedImage& image, const OperationParamsRecord&) {
    return {BuildInvertResult(image)};
}

OperationOutput Grayscale(const LoadedImage& image, const OperationParamsRecord&) {
    return {BuildGrayscaleResult(image)};
}
void GrayscalePixels(const LoadedImage& image, const PassTable&, ResultImage& result) {
    ConvertPixelsToGray(image, result);
}

OperationOutput TrueTo256(const LoadedImage& image, const OperationParamsRecord&) {
    OperationOutput output{OpenTrueTo256Result(image)};
    // The counts come before the palette, which is built from them, and the output keeps them
    // afterwards.
    output.CountedKeys = std::make_unique<const KeyCounts>(CountColorKeys(image));
    output.Table = BuildTrueTo256PaletteOf(*output.CountedKeys, output.Result);
    return output;
}
// The table must be the one TrueTo256 put in its output: std::get throws std::bad_variant_access
// if the variant holds another type.
void TrueTo256Pixels(const LoadedImage& image, const PassTable& table, ResultImage& result) {
    MapTrueTo256Pixels(image, std::get<KeyIndexTable>(table), result);
}

std::optional<Refusal> EqualizeParamsRefusal(const OperationParamsRecord& params) {
    return NewScaleRefusal(params.NewScale);
}
OperationOutput Equalize(const LoadedImage& image, const OperationParamsRecord& params) {
    EqualizePlan plan = PlanEqualization(image, params.NewScale);
    // The result buffer is moved, not copied. Its pixel rows are still unwritten here;
    // EqualizePixels fills them from the level map.
    return {std::move(plan.Result), plan.LevelMap};
}
void EqualizePixels(const LoadedImage& image, const PassTable& table, ResultImage& result) {
    RemapPixels(image, std::get<LevelMapTable>(table), result);
}

// A null test means nothing is refused at that step. The histogram entry has no builder, so
// RunOperation must branch off before building. The point transforms need GrayTableRefusal because
// their builder requires 256 colors. IDs and names must stay distinct, since a lookup returns the
// first match.
constexpr std::array<OperationEntry, 10> kOperations{{
    {IDM_TRUE_TO_256, "true256", "", OperationKind::Result, "c:\\256.bmp", TrueTo256Refusal, false, nullptr,
     TrueTo256, TrueTo256Pixels},
    {IDM_GRAYSCALE, "gray", "", OperationKind::Result, "c:\\gray.bmp", nullptr, false, nullptr, Grayscale,
     GrayscalePixels},
    {IDM_INVERT, "invert", "", OperationKind::Result, "c:\\invert.bmp", nullptr, false, nullptr, Invert,
     nullptr},
    {IDM_STRETCH, "stretch", "", OperationKind::Result, "c:\\stretch.bmp", GrayTableRefusal, true,
     StretchParamsRefusal, Stretch, nullptr},
    {IDM_CLIP, "clip", "", OperationKind::Result, "c:\\cliping.bmp", GrayTableRefusal, true,
     AreaParamsRefusal, Clip, nullptr},
    {IDM_THRESHOLD, "threshold", "", OperationKind::Result, "c:\\threshold.bmp", GrayTableRefusal, true,
     PointParamsRefusal, Threshold, nullptr},
    {IDM_SLICE, "slice", "without background", OperationKind::Result, "c:\\slice.bmp", GrayTableRefusal, true,
     AreaParamsRefusal, Slice, nullptr},
    {IDM_SLICE_BACKGROUND, "sliceb", "with background", OperationKind::Result, "c:\\sliceb.bmp",
     GrayTableRefusal, true, AreaParamsRefusal, SliceBackground, nullptr},
    {IDM_HISTOGRAM, "histogram", "", OperationKind::Histogram, nullptr, nullptr, false, nullptr, nullptr,
     nullptr},
    {IDM_EQUALIZE, "equalize", "", OperationKind::Result, "c:\\equa.bmp", GrayTableRefusal, true,
     EqualizeParamsRefusal, Equalize, EqualizePixels},
}};

}  // namespace

std::span<const OperationEntry> Operations() { return kOperations; }

const OperationEntry* FindOperation(int commandId) {
    const auto found =
        std::find_if(kOperations.begin(), kOperations.end(),
                     [commandId](const OperationEntry& entry) { return entry.CommandId == commandId; });
    // Points into the constant table, so it stays valid for the whole run; null when no entry
    // matches.
    return found == kOperations.end() ? nullptr : &*found;
}

const OperationEntry* FindOperationNamed(std::string_view name) {
    const auto found =
        std::find_if(kOperations.begin(), kOperations.end(),
                     [name](const OperationEntry& entry) { return entry.CommandLineName == name; });
    return found == kOperations.end() ? nullptr : &*found;
}

int RunOperation(const OperationEntry& entry, const LoadedImage& image, OperationFrontEnd& frontEnd) {
    if (entry.Kind == OperationKind::Histogram) return frontEnd.ShowHistogram(image);
    // Tested before the parameters are asked for, so an unsuitable image is refused without a
    // question.
    if (entry.CheckImage)
        if (const std::optional<Refusal> refusal = entry.CheckImage(image)) return frontEnd.Refuse(*refusal);
    // Operations that ask for nothing get this default record, which their builders ignore.
    OperationParamsRecord params;
    if (entry.AsksForParams) {
        params = frontEnd.AskParams();
        if (entry.CheckParams)
            if (const std::optional<Refusal> refusal = entry.CheckParams(params))
                return frontEnd.Refuse(*refusal);
    }
    // Follows the last parameter test, but a refusal can still come after it when the build runs
    // out of memory.
    frontEnd.ResultComing();
    OperationOutput output;
    // Only a failed allocation becomes a refusal; any other exception passes to the caller.
    try {
        output = entry.Build(image, params);
    } catch (const std::bad_alloc&) {
        return frontEnd.Refuse({kErrorCaption, kAllocFailed});
    }
    // Set after the build, whose assignment replaces the whole output.
    output.Result.OutputPath = entry.OutputPath;
    // No pixel pass has run here: an equalization result still lacks its rows, so the entry and
    // the source image go along with the output.
    return frontEnd.Present(entry, image, output);
}
