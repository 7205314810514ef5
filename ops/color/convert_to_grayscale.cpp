#include "ops/color/convert_to_grayscale.h"

#include "image/image_document.h"
#include "image/present_result.h"
#include "ops/color/grayscale.h"

int ConvertToGrayscale(HWND window) {
    ResultImage result;
    if (!SharedOpening(window, [&] { result = BuildGrayscaleResult(Document); })) return 0;
    // The gray palette is realized before the pixels are computed.
    return PresentResult(window, result, [](ResultImage& r) { ConvertPixelsToGray(Document, r); });
}
