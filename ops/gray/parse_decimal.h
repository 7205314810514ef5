// Reading a decimal number as the nearest double, in the "C" form whatever
// the locale, on every build: std::from_chars, or where the library lacks
// it (the browser's) the C library's strtod.
#pragma once

#include <string_view>

// text: digits with an optional fraction ".ddd" and exponent "e[-]ddd", no
// sign. Sets value and returns true; false, value untouched, when the
// number is beyond double's range (either way).
bool ParseDecimal(std::string_view text, double& value);
