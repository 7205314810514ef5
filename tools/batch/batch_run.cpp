#include "tools/batch/batch_run.h"

#include <functional>
#include <new>
#include <string>

#include "histogram/equalize.h"
#include "histogram/histogram_stats.h"
#include "image/bmp_file_reader.h"
#include "image/result_file.h"
#include "image/warning.h"
#include "ops/color/grayscale.h"
#include "ops/color/invert.h"
#include "ops/color/true_to_256.h"
#include "ops/gray/point_maps.h"

namespace {

int Refuse(std::ostream& err, const char* caption, const std::string& text) {
    err << caption << ": " << text << '\n';
    return 1;
}

OperationParamsRecord DialogParams(const DialogTexts& texts) {
    return ParseParamsTexts(texts.FirstPoint, texts.SecondPoint, texts.Ratio, texts.NewScale);
}

using ParamsCheck = const char* (*)(const OperationParamsRecord&);

// The shape of the point transforms: the table test before the dialog, the
// member's parameter tests, then the table pass.
const char* PointTransform(const LoadedImage& image, const BatchCommand& command, ParamsCheck check,
                           const std::function<uint8_t(uint8_t, const OperationParamsRecord&)>& level,
                           ResultImage& result) {
    if (const char* refusal = GrayTableRefusal(image)) return refusal;
    const OperationParamsRecord params = DialogParams(command.Texts);
    if (const char* refusal = check(params)) return refusal;
    result =
        BuildPointTransformResult(image, command.Output.c_str(), [&](uint8_t b) { return level(b, params); });
    return nullptr;
}

}  // namespace

const char* BuildBatchResult(const LoadedImage& image, const BatchCommand& command, ResultImage& result) {
    switch (command.Operation) {
        case BatchOperation::Invert: result = BuildInvertResult(image); return nullptr;
        case BatchOperation::Gray:
            result = BuildGrayscaleResult(image);
            ConvertPixelsToGray(image, result);
            return nullptr;
        case BatchOperation::TrueTo256: {
            if (const char* refusal = TrueTo256Refusal(image)) return refusal;
            result = OpenTrueTo256Result(image);
            const KeyIndexTable indexOfKey = BuildTrueTo256Palette(image, result);
            MapTrueTo256Pixels(image, indexOfKey, result);
            return nullptr;
        }
        case BatchOperation::Stretch:
            return PointTransform(image, command, StretchParamsRefusal, StretchLevel, result);
        case BatchOperation::Clip:
            return PointTransform(image, command, AreaParamsRefusal, ClipLevel, result);
        case BatchOperation::Threshold:
            return PointTransform(image, command, PointParamsRefusal, ThresholdLevel, result);
        case BatchOperation::Slice:
        case BatchOperation::SliceBackground: {
            const int background = command.Operation == BatchOperation::SliceBackground ? 1 : 0;
            return PointTransform(
                image, command, AreaParamsRefusal,
                [background](uint8_t b, const OperationParamsRecord& params) {
                    return SliceLevel(b, params, background);
                },
                result);
        }
        case BatchOperation::Equalize: {
            if (const char* refusal = GrayTableRefusal(image)) return refusal;
            const int32_t newScale = DialogParams(command.Texts).NewScale;
            if (const char* refusal = NewScaleRefusal(newScale)) return refusal;
            EqualizePlan plan = PlanEqualization(image, newScale);
            RemapPixels(image, plan.LevelMap, plan.Result);
            result = std::move(plan.Result);
            return nullptr;
        }
        case BatchOperation::Histogram: break;
    }
    return nullptr;
}

namespace {

void PrintHistogram(const HistogramStatsRecord& stats, std::ostream& out) {
    std::string text;
    for (size_t v = 0; v < stats.Counts.size(); ++v)
        text += "Counts[" + std::to_string(v) + "] " + std::to_string(stats.Counts[v]) + '\n';
    text += "MaxCount " + std::to_string(stats.MaxCount) + '\n';
    text += "MinCount " + std::to_string(stats.MinCount) + '\n';
    out << text;
}

}  // namespace

int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err) {
    LoadedImage image;
    const LoadStatus status = ReadBitmapFile(command.Input.c_str(), image);
    if (status != LoadStatus::Loaded) {
        // As in the workbench, the not-found message names c:\test.bmp.
        const LoadMessage message = LoadFailureMessage(status);
        return Refuse(err, message.caption, message.text);
    }
    if (command.Operation == BatchOperation::Histogram) {
        PrintHistogram(CountHistogram(image), out);
        return 0;
    }

    ResultImage result;
    try {
        if (const char* refusal = BuildBatchResult(image, command, result))
            return Refuse(err, kErrorCaption, refusal);
    } catch (const std::bad_alloc&) {
        return Refuse(err, kErrorCaption, kAllocFailed);
    }
    result.OutputPath = command.Output.c_str();
    if (!WriteResultFile(result)) return Refuse(err, kErrorCaption, WriteFailureMessage(result));
    return 0;
}
