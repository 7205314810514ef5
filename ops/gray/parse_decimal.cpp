#include "ops/gray/parse_decimal.h"

#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstdlib>
#include <string>
#else
#include <charconv>
#include <system_error>
#endif

bool ParseDecimal(std::string_view text, double& value) {
#ifdef __EMSCRIPTEN__
    // Emscripten's libc++ has no floating-point from_chars. Its C library
    // (musl) reads numbers in the "C" form whatever the locale and rounds
    // correctly, as from_chars does, and reports ERANGE where from_chars
    // reports result_out_of_range.
    const std::string copy(text);
    errno = 0;
    const double parsed = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE) return false;
    value = parsed;
    return true;
#else
    return std::from_chars(text.data(), text.data() + text.size(), value).ec !=
           std::errc::result_out_of_range;
#endif
}
