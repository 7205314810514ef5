// Emscripten's libc++ has no floating-point std::from_chars, which the
// InputBox's ratio parser calls. This supplies the double overload, force-
// included into every source of the browser build, so that the parser stays
// one source for all builds. Its C library (musl) reads numbers in the "C"
// form whatever the locale and rounds correctly, as from_chars does; out of
// the range of double it reports result_out_of_range, as from_chars does.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (stop == first) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

}  // namespace std
