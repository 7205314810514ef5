// The gray-level maps of the palette point transforms and the result they
// build. Pure C++: no platform calls.
//
// b is a source level (the blue byte of a color-table entry), the result its
// output level g. Points compare as signed 32-bit integers; differences wrap
// modulo 2^32.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "common/refusal.h"
#include "image/gray_table.h"
#include "image/result_image.h"
#include "ops/gray/params_text.h"

// SecondPoint - FirstPoint, modulo 2^32.
int32_t PointSpan(const OperationParamsRecord& params);

// The real-to-byte rule: truncation toward zero to a 64-bit integer, of which
// the byte is the low 8 bits (-1.0 gives 255, 256.0 gives 0). NaN, an
// infinity or a magnitude of 2^63 or more gives 0.
uint8_t LevelByte(float v);
// The first step of LevelByte: v truncated toward zero (0 where LevelByte
// gives 0 for want of a value).
int64_t TruncatedLevel(float v);

// Three pieces: b < FirstPoint rises with slope s from 0, FirstPoint <= b <
// SecondPoint with slope StretchRatio from y1, b >= SecondPoint with slope s
// from y2, where, with D = PointSpan and P = D * StretchRatio (double):
//   s  = single((255 - P) / (255 - D))
//   y1 = single(FirstPoint * s)
//   y2 = single(D * StretchRatio + y1)
// and each piece's value v is rounded to single precision before LevelByte.
// Every product and sum is a double of float and integer operands.
uint8_t StretchLevel(uint8_t b, const OperationParamsRecord& params);

// StretchLevel's way to a level: the piece b falls in (0, 1, 2 as above),
// s, y1, y2 and the piece's value v, of which the level is LevelByte(v).
struct StretchTerms {
    int Piece = 0;
    float Slope = 0;
    float Y1 = 0;
    float Y2 = 0;
    float Value = 0;
};
StretchTerms StretchTermsOf(uint8_t b, const OperationParamsRecord& params);

// 0 below FirstPoint, 255 from SecondPoint on, and in between
// LevelByte(single((b - FirstPoint) * c)) with c = single(255.0 / D).
uint8_t ClipLevel(uint8_t b, const OperationParamsRecord& params);

// ClipLevel's way to a level: the piece (0 below FirstPoint, 1 in between,
// 2 from SecondPoint on) and, in piece 1, c and the value v of which the
// level is LevelByte(v).
struct ClipTerms {
    int Piece = 0;
    float Factor = 0;
    float Value = 0;
};
ClipTerms ClipTermsOf(uint8_t b, const OperationParamsRecord& params);

// 0 below FirstPoint, 255 from it on.
uint8_t ThresholdLevel(uint8_t b, const OperationParamsRecord& params);

// Without background (flag 0): 255 for FirstPoint <= b < SecondPoint, else 0.
// With background (any other flag): 255 for FirstPoint <= b <= SecondPoint,
// else b itself.
uint8_t SliceLevel(uint8_t b, const OperationParamsRecord& params, int background);
// Whether b lies in SliceLevel's band (which gives it 255).
bool InSliceBand(uint8_t b, const OperationParamsRecord& params, int background);

// The refusals, each what the operation shows, or none. First the
// image (GrayTableRefusal, image/gray_table.h), then the member's parameter
// tests, the first that fails. Stretching: D *
// StretchRatio > 255.0 (strict; a NaN product passes), then D >= 255.
std::optional<Refusal> StretchParamsRefusal(const OperationParamsRecord& params);

// Clipping and slicing: D > 255.
std::optional<Refusal> AreaParamsRefusal(const OperationParamsRecord& params);

// Thresholding: FirstPoint > 255.
std::optional<Refusal> PointParamsRefusal(const OperationParamsRecord& params);

// A full copy of the packed image with only its 256 table entries rewritten
// as (g, g, g, 0), g = level(blue byte of the source entry), and the 256
// matching palette entries, both written in one pass. The image must have
// ColorCount 256. Throws std::bad_alloc when the result buffer cannot be had.
ResultImage BuildPointTransformResult(const LoadedImage& image, const std::function<uint8_t(uint8_t)>& level);
