// The shortest display text of numbers, as printing shows them.
#include "text/number_to_text.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tervala {

namespace {

// Single precision shows at most this many significant digits, in fixed notation up to this many
// integer digits and places.
constexpr int single_digits = 7;

// The scientific writing of a real with `digits` significant digits: sign position, first
// digit, point, further digits, the letter E, exponent sign and exactly three exponent digits.
struct scientific_writing {
    char text[48];
    int length;
};

scientific_writing write_scientific(double value, int digits) {
    scientific_writing w{};
    int n = std::snprintf(w.text, sizeof w.text, "% .*E", digits - 1, value);
    // The formatter writes at least two exponent digits; widen to three.
    int exponent_digits = n - (digits + 4);
    if (exponent_digits == 2) {
        std::memmove(w.text + n - 1, w.text + n - 2, 3);
        w.text[n - 2] = '0';
        ++n;
    }
    w.length = n;
    return w;
}

// Reshapes a work text of `digits` significant digits into the display text: drops trailing
// zero digits, then chooses fixed notation when the value has at most `digits` integer digits
// and needs at most `max_places` places, else scientific with the given exponent letter.
std::string reshape_real(double value, const char* work, int digits, int max_places,
                         char exponent_letter) {
    const int last_digit = digits + 1; // position of the last significant digit
    const int letter_at = last_digit + 1;
    int n = digits;
    for (int pos = last_digit; pos >= 1; --pos) {
        if (work[pos] == '.') continue;
        if (work[pos] != '0') break;
        --n;
    }
    if (n == 0) return " 0";

    int e = (work[letter_at + 2] - '0') * 100 + (work[letter_at + 3] - '0') * 10 +
            (work[letter_at + 4] - '0');
    if (work[letter_at + 1] == '-') e = -e;

    char text[64];
    int length = 0;
    if (e > digits - 1 || e - n < -(max_places + 1)) {
        text[length++] = work[0];
        text[length++] = work[1];
        if (n > 1) {
            text[length++] = '.';
            std::memcpy(text + length, work + 3, static_cast<std::size_t>(n - 1));
            length += n - 1;
        }
        text[length++] = exponent_letter;
        text[length++] = work[letter_at + 1];
        int shown = (e > 99 || e < -99) ? 3 : 2;
        std::memcpy(text + length, work + letter_at + 5 - shown, static_cast<std::size_t>(shown));
        length += shown;
    } else {
        int places = n - e - 1;
        if (places < 0) places = 0;
        length = std::snprintf(text, sizeof text, "% .*f", places, value);
        // Values below 1 show no leading zero: " .5".
        if (length > 1 && text[1] == '0') {
            std::memmove(text + 1, text + 2, static_cast<std::size_t>(length - 1));
            --length;
        }
    }
    return std::string(text, static_cast<std::size_t>(length));
}

// Infinities and not-a-number keep the formatter's spelling (" INF", "-NAN").
std::string non_finite(double value) {
    char text[16];
    int length = std::snprintf(text, sizeof text, "% E", value);
    return std::string(text, static_cast<std::size_t>(length));
}

} // namespace

// Written in one go: a prefix joined to std::to_string's result makes GCC 12 at -O3 warn of
// overlapping copies inside std::string.
std::string string_from_int32(int32_t value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "% " PRId32, value);
    return std::string(text, static_cast<std::size_t>(length));
}

std::string string_from_uint32(uint32_t value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, " %" PRIu32, value);
    return std::string(text, static_cast<std::size_t>(length));
}

std::string string_from_single(float value) {
    double wide = value;
    if (!std::isfinite(wide)) return non_finite(wide);
    scientific_writing w = write_scientific(wide, single_digits);
    return reshape_real(wide, w.text, single_digits, single_digits, 'E');
}

} // namespace tervala
