/*
 * Builds the negative of Document inside SharedOpening, then presents it; a failed opening returns
 * 0 first.
 */
#include "ops/color/invert_image.h"

#include "image/image_document.h"
#include "image/present_result.h"
#include "ops/color/invert.h"

int InvertImage(HWND window) {
    ResultImage result;
    if (!SharedOpening(window, [&] { result = BuildInvertResult(Document); })) return 0;
    return PresentResult(window, result);
}
