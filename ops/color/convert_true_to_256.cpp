/*
 * Turns the loaded true-color document into a 256-color result, giving 0 when it is refused or
 * SharedOpening fails. The palette step must come first, since the pixel mapping needs the key
 * table it returns.
 */
#include "ops/color/convert_true_to_256.h"

#include "image/image_document.h"
#include "image/present_result.h"
#include "image/warning.h"
#include "ops/color/true_to_256.h"

int ConvertTrueTo256(HWND window) {
    if (const char* refusal = TrueTo256Refusal(Document)) {
        ShowWarning(window, refusal);
        return 0;
    }
    ResultImage result;
    if (!SharedOpening(window, [&] { result = OpenTrueTo256Result(Document); })) return 0;
    const KeyIndexTable indexOfKey = BuildTrueTo256Palette(Document, result);
    // The new palette is realized before the first output pixel exists.
    return PresentResult(window, result,
                         [&](ResultImage& r) { MapTrueTo256Pixels(Document, indexOfKey, r); });
}
