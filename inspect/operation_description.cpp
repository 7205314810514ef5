/*
 * Turns an operation's command id and recorded parameters into one line of text, and picks out the
 * levels among those parameters. DescribeOperation starts from OperationName and appends only what
 * the command uses; MarkedLevels switches on the same ids, so an operation that starts using a
 * point needs a case in both. FloatText and DoubleText both go through ShortestText, each with the
 * parser of its own type.
 */
#include "inspect/operation_description.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>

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

// The fewest significant digits that read back as v (not every standard
// library here converts floating point with std::to_chars), with "." for
// the decimal point whatever the locale.
template <class Real>
std::string ShortestText(Real v, int maxDigits, Real (*read)(const char*, char**)) {
    char text[40];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(v));
        // Reading back in Real's own precision lets 0.1f stop at one digit, though widened to
        // double it is 0.10000000149. NaN equals nothing, so it runs through every length and
        // keeps the last text.
        if (read(text, nullptr) == v) break;
    }
    std::string result = text;
    // Replaced only after the loop, because the parser expects the locale's own decimal point,
    // just as snprintf writes it.
    const char point = *std::localeconv()->decimal_point;
    std::replace(result.begin(), result.end(), point, '.');
    return result;
}

}  // namespace

// Nine significant digits identify any float, and 17 any double, so a finite value finds its match
// within the limit.
std::string FloatText(float v) { return ShortestText(v, 9, std::strtof); }

std::string DoubleText(double v) { return ShortestText(v, 17, std::strtod); }

std::string DescribeOperation(const OperationEntry& entry, const OperationParamsRecord& params) {
    std::string text = OperationName(entry.CommandId);
    const std::string first = "first point " + std::to_string(params.FirstPoint);
    const std::string points = first + ", second point " + std::to_string(params.SecondPoint);
    switch (entry.CommandId) {
        case IDM_STRETCH: {
            // A letter e or n also counts as complete: 1e+10, inf and nan get no .0 appended,
            // while 2 becomes 2.0.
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
