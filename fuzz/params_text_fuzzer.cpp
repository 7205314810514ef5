// libFuzzer target: the InputBox texts parser. The input is up to four field
// texts separated by NUL bytes (a dialog field never holds one). Besides the
// sanitizers' checks, the parsers must keep properties that hold for any
// text: a character no number takes ends the number, a leading "-" before a
// digit negates, and a parsed value printed back parses to itself.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "ops/gray/params_text.h"

namespace {

bool StartsWithDigit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckIntegerText(std::string_view text) {
    const int32_t value = ParseIntegerText(text);
    Require(ParseIntegerText(std::string(text) + "x") == value);
    Require(ParseIntegerText(std::to_string(value)) == value);
    if (StartsWithDigit(text))
        Require(ParseIntegerText("-" + std::string(text)) == int32_t(0u - uint32_t(value)));
    Fold(uint32_t(value));
}

void CheckRatioText(std::string_view text) {
    const float value = ParseRatioText(text);
    Require(!std::isnan(value));
    Require(SameBits(ParseRatioText(std::string(text) + "x"), value));
    if (StartsWithDigit(text)) Require(SameBits(ParseRatioText("-" + std::string(text)), -value));
    if (std::isfinite(value)) {
        // 17 significant digits name the double exactly, and the float is
        // that double.
        char printed[40];
        std::snprintf(printed, sizeof printed, "%.17g", double(value));
        Require(SameBits(ParseRatioText(printed), value));
    }
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Fold(bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view fields[4];
    for (std::string_view& field : fields) {
        const size_t end = rest.find('\0');
        field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    CheckIntegerText(fields[0]);
    CheckRatioText(fields[2]);
    const OperationParamsRecord params = ParseParamsTexts(fields[0], fields[1], fields[2], fields[3]);
    // The dialog's buffer keeps only the first kFieldTextLimit characters.
    Require(params.FirstPoint == ParseIntegerText(fields[0].substr(0, kFieldTextLimit)));
    Require(SameBits(params.StretchRatio, ParseRatioText(fields[2].substr(0, kFieldTextLimit))));
    Fold(uint32_t(params.SecondPoint) ^ uint32_t(params.NewScale));
    return 0;
}
