#include "text/number_to_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tervala {

namespace {

// A new temporary with `reserved` bytes of storage, cut to the `length` bytes of text.
rt_string* new_number_text(uint32_t reserved, const char* text, int length) {
    rt_string* s = string_new(reserved, true);
    if (length < 0) length = 0;
    if (static_cast<uint32_t>(length) > reserved) length = static_cast<int>(reserved);
    std::memcpy(s->data, text, static_cast<std::size_t>(length));
    s->length = length;
    return s;
}

template <typename... Args>
rt_string* format_integer(uint32_t reserved, const char* format, Args... args) {
    char text[32];
    int length = std::snprintf(text, sizeof text, format, args...);
    return new_number_text(reserved, text, length);
}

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
rt_string* reshape_real(double value, const char* work, int digits, int max_places,
                        char exponent_letter, uint32_t reserved) {
    const int last_digit = digits + 1; // position of the last significant digit
    const int letter_at = last_digit + 1;
    int n = digits;
    for (int pos = last_digit; pos >= 1; --pos) {
        if (work[pos] == '.') continue;
        if (work[pos] != '0') break;
        --n;
    }
    if (n == 0) return new_number_text(reserved, " 0", 2);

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
    return new_number_text(reserved, text, length);
}

// Infinities and not-a-number keep the formatter's spelling (" INF", "-NAN").
rt_string* non_finite(double value, uint32_t reserved) {
    char text[16];
    int length = std::snprintf(text, sizeof text, "% E", value);
    return new_number_text(reserved, text, length);
}

} // namespace

rt_string* string_from_int64(int64_t value) {
    return format_integer(20, "% lld", static_cast<long long>(value));
}
rt_string* string_from_int32(int32_t value) {
    return format_integer(11, "% i", value);
}
rt_string* string_from_int16(int16_t value) {
    return format_integer(6, "% i", int{value});
}
rt_string* string_from_int8(int8_t value) {
    return format_integer(4, "% i", int{value});
}

rt_string* string_from_uint64(uint64_t value) {
    return format_integer(21, " %llu", static_cast<unsigned long long>(value));
}
rt_string* string_from_uint32(uint32_t value) {
    return format_integer(11, " %u", value);
}
rt_string* string_from_uint16(uint16_t value) {
    return format_integer(6, " %u", unsigned{value});
}
rt_string* string_from_uint8(uint8_t value) {
    return format_integer(4, " %u", unsigned{value});
}

rt_string* string_from_single(float value) {
    constexpr uint32_t reserved = 16;
    double wide = value;
    if (!std::isfinite(wide)) return non_finite(wide, reserved);
    scientific_writing w = write_scientific(wide, 7);
    return reshape_real(wide, w.text, 7, 7, 'E', reserved);
}

rt_string* string_from_double(double value) {
    constexpr uint32_t reserved = 32;
    if (!std::isfinite(value)) return non_finite(value, reserved);
    scientific_writing w = write_scientific(value, 16);
    // A 16th digit of 9 is a binary artefact (0.8999999999999999): take the 15-digit writing,
    // mantissa and exponent both, with a 0 as the 16th digit.
    if (w.text[17] == '9') {
        scientific_writing shorter = write_scientific(value, 15);
        std::memcpy(w.text, shorter.text, 17);
        w.text[17] = '0';
        std::memcpy(w.text + 18, shorter.text + 17, 6);
    }
    return reshape_real(value, w.text, 16, 16, 'D', reserved);
}

rt_string* string_from_float80(long double value) {
    return string_from_double(static_cast<double>(value));
}

} // namespace tervala
