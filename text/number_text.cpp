// Number text by std::to_chars (shortest) and the C formats (fixed, full precision).
#include "text/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace tervala {

// Without a format, to_chars writes the shortest text that reads back to the same double.
std::string shortest_text(double value) {
    char text[40];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

std::string fixed_text(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // A negative value that rounds to all zeros loses its minus: -0.001 with 2 decimals gives
    // "0.00".
    if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) return text + 1;
    return text;
}

std::string full_precision(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The float overload gives the shortest text of the single itself.
std::string full_precision(float value) {
    char text[40];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

} // namespace tervala
