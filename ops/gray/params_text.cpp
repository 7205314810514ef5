#include "ops/gray/params_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ops/gray/parse_decimal.h"

// Beyond the float range a double converts to an infinity only with IEEE types.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A read position in the text; every Take leaves `at` just past what it took.
struct TextCursor {
    std::string_view Text;
    size_t At = 0;

    char Peek(size_t ahead = 0) const { return At + ahead < Text.size() ? Text[At + ahead] : '\0'; }

    void SkipSpace() {
        while (IsSpace(Peek())) ++At;
    }

    bool TakeSign() {
        const char c = Peek();
        if (c != '+' && c != '-') return false;
        ++At;
        return c == '-';
    }

    std::string_view TakeDigits() {
        const size_t from = At;
        while (IsDigit(Peek())) ++At;
        return Text.substr(from, At - from);
    }
};

size_t LeadingZeros(std::string_view digits) {
    size_t n = 0;
    while (n < digits.size() && digits[n] == '0') ++n;
    return n;
}

// The exponent's value, held within +-kExponentCap: any larger magnitude is
// out of the double range for every mantissa the text can hold.
constexpr int64_t kExponentCap = 1'000'000;

int64_t ExponentValue(bool negative, std::string_view digits) {
    int64_t value = 0;
    for (char c : digits) value = std::min(value * 10 + (c - '0'), kExponentCap);
    return negative ? -value : value;
}

}  // namespace

int32_t ParseIntegerText(std::string_view text) {
    TextCursor cursor{text};
    cursor.SkipSpace();
    const bool negative = cursor.TakeSign();
    uint32_t value = 0;
    for (char c : cursor.TakeDigits()) value = value * 10 + uint32_t(c - '0');
    if (negative) value = 0u - value;
    return int32_t(value);  // modulo 2^32
}

float ParseRatioText(std::string_view text) {
    TextCursor cursor{text};
    cursor.SkipSpace();
    const bool negative = cursor.TakeSign();
    const std::string_view whole = cursor.TakeDigits();
    std::string_view fraction;
    if (cursor.Peek() == '.' && IsDigit(cursor.Peek(1))) {
        ++cursor.At;
        fraction = cursor.TakeDigits();
    }
    if (whole.empty() && fraction.empty()) return 0.0f;

    // The validated prefix, unsigned, in the form ParseDecimal reads: d and D
    // become e.
    std::string number(whole);
    if (!fraction.empty()) number.append(".").append(fraction);
    int64_t exponent = 0;
    const char letter = cursor.Peek();
    if (letter == 'd' || letter == 'D' || letter == 'e' || letter == 'E') {
        TextCursor rest = cursor;
        ++rest.At;
        const bool negativeExponent = rest.TakeSign();
        const std::string_view exponentDigits = rest.TakeDigits();
        if (!exponentDigits.empty()) {
            exponent = ExponentValue(negativeExponent, exponentDigits);
            number.append(negativeExponent ? "e-" : "e").append(exponentDigits);
        }
    }

    double value = 0.0;
    if (!ParseDecimal(number, value)) {
        // Beyond double's range: decide between overflow and underflow by
        // the decimal position of the first significant digit.
        const size_t wholeZeros = LeadingZeros(whole);
        const int64_t position = wholeZeros < whole.size() ? int64_t(whole.size() - wholeZeros) + exponent
                                                           : exponent - int64_t(LeadingZeros(fraction));
        value = position > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (negative) value = -value;
    return float(value);  // nearest even; beyond the float range an infinity
}

OperationParamsRecord ParseParamsTexts(std::string_view firstPoint, std::string_view secondPoint,
                                       std::string_view ratio, std::string_view newScale) {
    OperationParamsRecord params;
    params.FirstPoint = ParseIntegerText(firstPoint.substr(0, kFieldTextLimit));
    params.SecondPoint = ParseIntegerText(secondPoint.substr(0, kFieldTextLimit));
    params.StretchRatio = ParseRatioText(ratio.substr(0, kFieldTextLimit));
    params.NewScale = ParseIntegerText(newScale.substr(0, kFieldTextLimit));
    return params;
}
