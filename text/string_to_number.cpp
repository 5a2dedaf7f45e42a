// Text to number: the numeric value at the start of a text, as the program logic reads it.
#include "text/string_to_number.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tervala {

namespace {

constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The "&" form; `rest` starts after the "&".
long double prefixed_integer(std::string_view rest) {
    if (rest.size() < 2) return 0;
    int base;
    int bits_per_digit;
    std::size_t max_digits;
    switch (rest[0]) {
    case 'H':
    case 'h':
        base = 16, bits_per_digit = 4, max_digits = 16;
        break;
    case 'O':
    case 'o':
        base = 8, bits_per_digit = 3, max_digits = 21;
        break;
    case 'B':
    case 'b':
        base = 2, bits_per_digit = 1, max_digits = 64;
        break;
    default:
        return 0;
    }
    uint64_t accumulator = 0;
    std::size_t significant = 0;
    char first_significant = 0;
    for (std::size_t k = 1; k < rest.size(); ++k) {
        int d = digit_value(rest[k]);
        if (d >= base) break;
        if (significant == 0) {
            if (d == 0) continue;
            first_significant = rest[k];
        }
        ++significant;
        accumulator = (accumulator << bits_per_digit) | static_cast<uint64_t>(d);
    }
    // 22 octal digits fit 64 bits only when the first one is a 1.
    bool fits = significant <= max_digits ||
                (base == 8 && significant == max_digits + 1 && first_significant == '1');
    if (!fits) return 0;
    return static_cast<long double>(static_cast<int64_t>(accumulator));
}

// Decimal-to-extended conversion, correctly rounded, with overflow to infinity and underflow to
// zero. The decimal point is the C locale's: neither program ever changes the process's locale.
long double parse_c_decimal(const std::string& text) {
    return std::strtold(text.c_str(), nullptr);
}

} // namespace

long double string_to_number(std::string_view text) {
    // Reading states: nothing yet, integer part, fraction part, exponent letter, exponent digits.
    enum { nothing, integer_part, fraction_part, exponent_letter, exponent_digits } state = nothing;
    // Significant digits beyond this are only counted; a non-zero one among them is kept as a
    // sticky trailing 1 so that the conversion still rounds as it would on all of them.
    constexpr std::size_t max_kept_digits = 256;

    bool negative = false;
    std::string digits;           // significant digits, without leading zeros
    bool dropped_nonzero = false; // a non-zero digit beyond max_kept_digits
    std::size_t significant_count = 0;
    int64_t integer_digit_count = 0;
    uint64_t integer_value = 0;
    int64_t exponent = 0;
    int exponent_digit_count = 0;
    bool exponent_negative = false;

    auto store_digit = [&](char c) {
        ++significant_count;
        if (digits.size() < max_kept_digits) {
            digits.push_back(c);
        } else if (c != '0') {
            dropped_nonzero = true;
        }
    };

    for (std::size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (is_blank(c)) continue;
        bool stop = false;
        if (c == '&') {
            if (state == nothing) return prefixed_integer(text.substr(k + 1));
            stop = true;
        } else if (c == '-' || c == '+') {
            if (state == nothing) {
                negative = c == '-';
                state = integer_part;
            } else if (state == exponent_letter) {
                exponent_negative = c == '-';
                state = exponent_digits;
            } else {
                stop = true;
            }
        } else if (c >= '0' && c <= '9') {
            if (state == nothing || state == integer_part) {
                state = integer_part;
                if (c != '0' || significant_count > 0) {
                    store_digit(c);
                    ++integer_digit_count;
                    integer_value = integer_value * 10 + static_cast<uint64_t>(c - '0');
                }
            } else if (state == fraction_part) {
                if (c == '0' && significant_count == 0) {
                    --integer_digit_count;
                } else {
                    store_digit(c);
                }
            } else {
                state = exponent_digits;
                if (c != '0' || exponent_digit_count > 0) {
                    if (exponent_digit_count == 18) {
                        stop = true;
                    } else {
                        ++exponent_digit_count;
                        exponent = exponent * 10 + (c - '0');
                    }
                }
            }
        } else if (c == '.') {
            if (state == nothing || state == integer_part) {
                state = fraction_part;
            } else {
                stop = true;
            }
        } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            if (state == nothing || state == integer_part || state == fraction_part) {
                state = exponent_letter;
            } else {
                stop = true;
            }
        } else {
            stop = true;
        }
        if (stop) break;
    }

    if (significant_count == 0) return 0;

    if (exponent == 0 && static_cast<int64_t>(significant_count) == integer_digit_count &&
        significant_count <= 18) {
        auto value = static_cast<long double>(integer_value);
        return negative ? -value : value;
    }

    // Normalised text: sign, first digit, point and the rest, exponent of the first digit.
    int64_t e = (exponent_negative ? -exponent : exponent) + integer_digit_count - 1;
    std::string normalised;
    normalised.reserve(digits.size() + 32);
    if (negative) normalised.push_back('-');
    normalised.push_back(digits[0]);
    if (digits.size() > 1 || dropped_nonzero) {
        normalised.push_back('.');
        normalised.append(digits, 1);
        if (dropped_nonzero) normalised.push_back('1');
    }
    normalised.push_back('E');
    normalised += std::to_string(e);
    return parse_c_decimal(normalised);
}

} // namespace tervala
