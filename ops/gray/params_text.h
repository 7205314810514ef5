// Reading the InputBox texts into the operation parameters. Pure C++: no
// platform calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The member initializers are the values at process start, which an
// operation sees only if the dialog never closed; the dialog's default texts
// differ ("0", "0", "2.0", "128").
struct OperationParamsRecord {
    int32_t FirstPoint = 0;
    int32_t SecondPoint = 255;
    float StretchRatio = 2.0f;
    int32_t NewScale = 0;
};

// What the dialog shows in its fields on every opening.
inline constexpr const char* kFirstPointDefaultText = "0";
inline constexpr const char* kSecondPointDefaultText = "0";
inline constexpr const char* kRatioDefaultText = "2.0";
inline constexpr const char* kNewScaleDefaultText = "128";

// The dialog reads each field through one buffer of this size, so only the
// first kFieldTextLimit characters of a field count.
constexpr size_t kFieldBufferSize = 80;
constexpr size_t kFieldTextLimit = kFieldBufferSize - 1;

// Leading white space, one optional sign, then decimal digits while they
// last, accumulated as value * 10 + digit modulo 2^32 and negated modulo 2^32
// after a "-". Anything else ends the number; no digits gives 0.
int32_t ParseIntegerText(std::string_view text);

// Leading white space, then the longest prefix of the form
// [sign][digits][.digits][(d|D|e|E)[sign]digits] with at least one mantissa
// digit, converted to the nearest double and then rounded to single
// precision (nearest even; beyond the float range an infinity of the same
// sign). "." is the decimal point whatever the locale; no infinity, NaN or
// hexadecimal forms. No number gives 0.0.
float ParseRatioText(std::string_view text);

// The four fields (308, 306, 307 and 309), each cut to kFieldTextLimit
// characters as the dialog's buffer cuts it.
OperationParamsRecord ParseParamsTexts(std::string_view firstPoint, std::string_view secondPoint,
                                       std::string_view ratio, std::string_view newScale);
