#include "inspect/operation_description.h"

#include <charconv>

#include "resources/resource.h"

namespace {

// The menu item's text, without the dots of one that opens the dialog.
const char* OperationName(int commandId) {
    switch (commandId) {
        case IDM_TRUE_TO_256: return "True to 256";
        case IDM_GRAYSCALE: return "Color to Grayscale";
        case IDM_INVERT: return "Invert";
        case IDM_STRETCH: return "Contrast Stretching";
        case IDM_CLIP: return "Cliping";
        case IDM_THRESHOLD: return "Thresholding";
        case IDM_SLICE: return "Slicing without Background";
        case IDM_SLICE_BACKGROUND: return "Slicing with Background";
        case IDM_HISTOGRAM: return "Histogram Display";
        case IDM_EQUALIZE: return "Histogram Equalization";
    }
    return "";
}

}  // namespace

std::string FloatText(float v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string DoubleText(double v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string DescribeOperation(const OperationEntry& entry, const OperationParamsRecord& params) {
    std::string text = OperationName(entry.CommandId);
    const std::string first = "first point " + std::to_string(params.FirstPoint);
    const std::string points = first + ", second point " + std::to_string(params.SecondPoint);
    switch (entry.CommandId) {
        case IDM_STRETCH: {
            std::string ratio = FloatText(params.StretchRatio);
            // As the dialog's "2.0" reads: a whole ratio keeps its point.
            if (ratio.find_first_of(".en") == std::string::npos) ratio += ".0";
            return text + ": " + points + ", ratio " + ratio;
        }
        case IDM_CLIP:
        case IDM_SLICE:
        case IDM_SLICE_BACKGROUND: return text + ": " + points;
        case IDM_THRESHOLD: return text + ": " + first;
        case IDM_EQUALIZE: return text + ": gray scale " + std::to_string(params.NewScale);
    }
    return text;
}

std::vector<int32_t> MarkedLevels(const OperationEntry& entry, const OperationParamsRecord& params) {
    switch (entry.CommandId) {
        case IDM_STRETCH:
        case IDM_CLIP:
        case IDM_SLICE:
        case IDM_SLICE_BACKGROUND: return {params.FirstPoint, params.SecondPoint};
        case IDM_THRESHOLD: return {params.FirstPoint};
    }
    return {};
}
