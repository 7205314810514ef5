/*
 * Converts dialog units to pixels and pairs each edit field with the nearest static text. Nothing
 * here keeps state: base units worked out from a font are handed back in for every conversion.
 */
#include "platform/core/dialog_layout.h"

#include <cstdint>
#include <limits>

namespace {

// As Win32's MulDiv rounds: half away from zero.
int Scale(int units, int base, int divisor) {
    // The 64-bit product cannot overflow. Division truncates toward zero, so half the divisor is
    // added with the product's sign: 7 units at base 6 over 4 give (42 + 2) / 4 = 11, and -7 units
    // give -11.
    const int64_t product = int64_t(units) * base;
    return int((product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor);
}

bool Overlap(int64_t start1, int64_t length1, int64_t start2, int64_t length2) {
    // Spans that merely touch do not overlap: 0 to 8 and 8 to 16 fail on 8 < 8.
    return start1 < start2 + length2 && start2 < start1 + length1;
}

}  // namespace

DialogBaseUnits BaseUnitsOf(int lettersWidth, int fontHeight) {
    return {(lettersWidth + 26) / 52, fontHeight};
}

PixelRect ToPixels(const DialogBaseUnits& base, int x, int y, int width, int height) {
    return {Scale(x, base.X, 4), Scale(y, base.Y, 8), Scale(width, base.X, 4), Scale(height, base.Y, 8)};
}

std::vector<int> EditLabels(const DialogResource& resource) {
    const auto& controls = resource.Controls;
    std::vector<int> labels(controls.size(), -1);
    for (size_t e = 0; e < controls.size(); ++e) {
        const DialogControl& edit = controls[e];
        if (edit.Kind != ControlKind::Edit) continue;
        int64_t bestGap = std::numeric_limits<int64_t>::max();
        for (size_t t = 0; t < controls.size(); ++t) {
            const DialogControl& text = controls[t];
            if (text.Kind != ControlKind::LeftText) continue;
            // The space between the text's right edge and the field, or its
            // bottom edge and the field.
            int64_t gap = std::numeric_limits<int64_t>::max();
            if (text.X < edit.X && Overlap(text.Y, text.Height, edit.Y, edit.Height))
                gap = int64_t(edit.X) - (int64_t(text.X) + text.Width);
            else if (text.Y < edit.Y && Overlap(text.X, text.Width, edit.X, edit.Width))
                gap = int64_t(edit.Y) - (int64_t(text.Y) + text.Height);
            // The strict comparison keeps the earlier text on a tie. A text neither beside nor
            // above the field keeps the maximum gap and can never win.
            if (gap < bestGap) {
                bestGap = gap;
                labels[e] = int(t);
            }
        }
    }
    return labels;
}
