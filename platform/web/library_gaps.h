// What the C++20 library of Debian's Emscripten lacks and the engine uses: std::bit_cast and
// to_chars for doubles, with the standard's meaning, made from printf's formats. Every source of
// the web build includes this first (cmake/web.cmake); a library that has them is left alone.
#pragma once

#if defined(__cplusplus)
#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

template <class To, class From> constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace library_gaps {

inline to_chars_result written(char* first, char* last, const char* text, int length) {
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc()};
}

} // namespace library_gaps

// printf's "%.*f", "%.*e" or "%.*g".
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    char text[400];
    const char* form = format == chars_format::fixed        ? "%.*f"
                       : format == chars_format::scientific ? "%.*e"
                                                            : "%.*g";
    return library_gaps::written(first, last, text,
                                 std::snprintf(text, sizeof text, form, precision, value));
}

namespace library_gaps {

inline bool reads_back(const char* text, double value) {
    return std::strtod(text, nullptr) == value;
}
inline bool reads_back(const char* text, float value) {
    return std::strtof(text, nullptr) == value;
}

// The shortest text that reads back to `value` (a double or a single): its fewest significant
// digits that do, written in fixed or exponent form, whichever is shorter (fixed when they
// tie); a whole number in fixed form is written exactly.
template <class Real> to_chars_result shortest(char* first, char* last, Real real) {
    const double value = real;
    char text[400];
    if (!std::isfinite(value) || value == 0)
        return library_gaps::written(first, last, text,
                                     std::snprintf(text, sizeof text, "%g", value));
    char scientific[40];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
        if (reads_back(scientific, real)) break;
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    // "d.ddde+XX": the digits without the point, and the exponent.
    const char* e = std::strchr(scientific, 'e');
    const int exponent = std::atoi(e + 1);
    const bool negative = value < 0;
    char mantissa[20];
    int count = 0;
    for (const char* c = scientific + (negative ? 1 : 0); c < e; ++c)
        if (*c != '.') mantissa[count++] = *c;
    std::string fixed = negative ? "-" : "";
    if (exponent >= count - 1) {
        // A whole number: in fixed form its exact digits, as printf writes them.
        fixed =
            std::string(text, static_cast<size_t>(std::snprintf(text, sizeof text, "%.0f", value)));
    } else if (exponent >= 0) {
        fixed.append(mantissa, static_cast<size_t>(exponent + 1));
        fixed += '.';
        fixed.append(mantissa + exponent + 1, static_cast<size_t>(count - exponent - 1));
    } else {
        fixed += "0.";
        fixed.append(static_cast<size_t>(-exponent - 1), '0');
        fixed.append(mantissa, static_cast<size_t>(count));
    }
    const auto shorter = static_cast<int>(std::strlen(scientific));
    if (static_cast<int>(fixed.size()) <= shorter)
        return library_gaps::written(first, last, fixed.data(), static_cast<int>(fixed.size()));
    return library_gaps::written(first, last, scientific, shorter);
}

} // namespace library_gaps

inline to_chars_result to_chars(char* first, char* last, double value) {
    return library_gaps::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return library_gaps::shortest(first, last, value);
}

} // namespace std

#endif
#endif
