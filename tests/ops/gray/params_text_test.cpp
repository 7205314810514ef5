/*
 * Checks how typed text becomes numbers, first for single values and then for a whole parameter
 * record. Tables pairing a text with its expected value drive ParseIntegerText and ParseRatioText,
 * and the closing tests pass four texts through ParseParamsTexts and read the fields of the
 * returned record. The tests are independent of each other, but the locale test changes the
 * process-wide numeric locale and has to put it back.
 */
#include "ops/gray/params_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct IntegerCase {
    const char* Text;
    int32_t Expected;
};

TEST(ParseIntegerText, ReadsSignAndDigitsAndIgnoresTheRest) {
    const IntegerCase cases[] = {
        {" 12", 12},
        {"\t\n\v\f\r 12", 12},
        {"+7", 7},
        {"-5", -5},
        {"12abc", 12},
        {"3.9", 3},
        {"- 5", 0},
        {"+-5", 0},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const IntegerCase& c : cases)
        EXPECT_EQ(ParseIntegerText(c.Text), c.Expected) << '"' << c.Text << '"';
}

// Values out of range wrap instead of sticking at the limits. For 99999999999, taking away 23 x
// 4294967296 = 98784247808 leaves 1215752191, which fits an int32_t.
TEST(ParseIntegerText, WrapsModulo2To32) {
    const IntegerCase cases[] = {
        {"2147483648", std::numeric_limits<int32_t>::min()},
        {"4294967296", 0},
        {"4294967297", 1},
        {"4294967295", -1},
        {"-4294967295", 1},
        {"99999999999", 1215752191},  // 99999999999 mod 2^32
    };
    for (const IntegerCase& c : cases)
        EXPECT_EQ(ParseIntegerText(c.Text), c.Expected) << '"' << c.Text << '"';
}

struct RatioCase {
    const char* Text;
    float Expected;
};

TEST(ParseRatioText, ReadsTheLongestNumberPrefix) {
    const RatioCase cases[] = {
        {"2.0", 2.0f},    {"  -1.5", -1.5f}, {"+3", 3.0f},        {".5", 0.5f},    {"1.", 1.0f},
        {"1.5e1", 15.0f}, {"1d2", 100.0f},   {"1D2", 100.0f},     {"25E-1", 2.5f}, {"1e+1", 10.0f},
        {"2,5", 2.0f},    {"1e", 1.0f},  // an exponent without digits is not part of the number
        {"1e+", 1.0f},    {"1.5x3", 1.5f},   {"0x10", 0.0f},  // no hexadecimal forms: "0" then text
        {"inf", 0.0f},    {"nan", 0.0f},     {"-infinity", 0.0f}, {".", 0.0f},     {"e5", 0.0f},
        {"", 0.0f},       {"- 1", 0.0f},
    };
    for (const RatioCase& c : cases) EXPECT_EQ(ParseRatioText(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST(ParseRatioText, RoundsToTheNearestFloatThroughTheNearestDouble) {
    EXPECT_EQ(ParseRatioText("0.1"), 0.1f);
    // The long literal is the exact value of the float 0.1f, so comparing as double shows that the
    // result was really rounded to single precision.
    EXPECT_EQ(double(ParseRatioText("0.1")), 0.100000001490116119384765625);
    // Above the midpoint between 1 and the next float, and so is its double.
    EXPECT_EQ(ParseRatioText("1.00000006"), std::nextafter(1.0f, 2.0f));
    // A double-rounding case: the decimal lies just above the float midpoint
    // 1 + 2^-24, but its nearest double is that midpoint, which ties to even (1).
    EXPECT_EQ(ParseRatioText("1.00000005960464478"), 1.0f);
    // Long mantissas convert exactly, not digit by digit.
    EXPECT_EQ(
        ParseRatioText("0.000000000000000000000000000000000000000000000000000000000000000000000000125e73"),
        1.25f);
}

TEST(ParseRatioText, OverflowGivesInfinityAndUnderflowZero) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ParseRatioText("1e39"), inf);
    EXPECT_EQ(ParseRatioText("-1e39"), -inf);
    EXPECT_EQ(ParseRatioText("1e400"), inf);  // beyond the double range too
    // The exponent itself is too long for any built-in integer type, so reading it must not wrap
    // into a small or negative power.
    EXPECT_EQ(ParseRatioText("-1d99999999999999999999"), -inf);
    // The value is 1e395, so the leading zeros do not bring it back under the double limit of
    // about 1.8e308.
    EXPECT_EQ(ParseRatioText("0.00001e400"), inf);
    EXPECT_EQ(ParseRatioText("3.4028235e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(ParseRatioText("1e-50"), 0.0f);
    EXPECT_EQ(ParseRatioText("1e-400"), 0.0f);
    EXPECT_EQ(ParseRatioText("10000e-99999999999999999999"), 0.0f);
    // A zero mantissa stays zero whatever the exponent says.
    EXPECT_EQ(ParseRatioText("0e99999"), 0.0f);
    // Negative and positive zero compare equal, so only signbit shows that underflow keeps the
    // minus sign.
    EXPECT_TRUE(std::signbit(ParseRatioText("-1e-400")));
}

TEST(ParseRatioText, DecimalPointIsADotWhateverTheLocale) {
    // The text setlocale returns may be overwritten by the next call, so it is copied before the
    // locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    const float dot = ParseRatioText("2.5");
    const float comma = ParseRatioText("2,5");
    // The locale goes back before the checks, so that later tests in the same process do not run
    // with a decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(dot, 2.5f);
    EXPECT_EQ(comma, 2.0f);
}

TEST(ParseParamsTexts, FillsEveryFieldFromItsText) {
    const OperationParamsRecord params = ParseParamsTexts("0", "0", "2.0", "128");
    EXPECT_EQ(params.FirstPoint, 0);
    EXPECT_EQ(params.SecondPoint, 0);
    EXPECT_EQ(params.StretchRatio, 2.0f);
    EXPECT_EQ(params.NewScale, 128);

    // Parsing enforces no range: -3 is stored as it is, and "x", having no digits, gives 0.
    const OperationParamsRecord typed = ParseParamsTexts("40", "-3", "0.5", "x");
    EXPECT_EQ(typed.FirstPoint, 40);
    EXPECT_EQ(typed.SecondPoint, -3);
    EXPECT_EQ(typed.StretchRatio, 0.5f);
    EXPECT_EQ(typed.NewScale, 0);
}

TEST(ParseParamsTexts, ReadsOnlyTheFirst79Characters) {
    // After 77 spaces two characters of each text are left, so "1.5" is read as "1." and "6e1" as
    // "6e".
    const std::string spaces(77, ' ');
    // Characters 78 and 79 are "12"; the "3" is the 80th.
    const OperationParamsRecord params =
        ParseParamsTexts(spaces + "123", spaces + "45", spaces + "1.5", spaces + "6e1");
    EXPECT_EQ(params.FirstPoint, 12);
    EXPECT_EQ(params.SecondPoint, 45);
    EXPECT_EQ(params.StretchRatio, 1.0f);
    EXPECT_EQ(params.NewScale, 6);
    // A ratio whose exponent begins at character 80 is read without it.
    EXPECT_EQ(ParseParamsTexts("", "", std::string(78, '0') + "2e1", "").StretchRatio, 2.0f);
}

}  // namespace
