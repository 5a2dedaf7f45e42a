// Decimal digit strings of the items picture formatting lays out.
#include "text/digit_string.h"

#include <array>
#include <cinttypes>
#include <cstdio>

namespace tervala {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Leading zeros carry no value; without them the first digit tells a zero item from the others.
void drop_leading_zeros(digit_string& d) {
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.assign(1, '0'); // not = "0": GCC 12 at -O3 takes that for an overlapping copy
        d.power = 0;
    } else {
        d.digits.erase(0, first);
    }
}

// The sign position of a writing: "-" marks a negative item, anything else a positive one.
bool read_sign(std::string_view text, std::size_t& i) {
    if (i >= text.size()) return false;
    return text[i++] == '-';
}

// Appends the digit run at i to d (lowering the power by one per digit when `after_point`).
void read_digit_run(std::string_view text, std::size_t& i, digit_string& d, bool after_point) {
    while (i < text.size() && is_digit(text[i])) {
        d.digits.push_back(text[i++]);
        if (after_point) --d.power;
    }
}

} // namespace

digit_string digits_of_int64(int64_t value) {
    std::array<char, 32> text{};
    const int n = std::snprintf(text.data(), text.size(), "% " PRId64, value);
    digit_string d;
    d.negative = text[0] == '-';
    d.digits.assign(text.data() + 1, static_cast<std::size_t>(n - 1));
    return d;
}

namespace {

// Reads the sign, the digits before the point, the point and the digits after it; false when the
// writing has no point.
bool read_mantissa(std::string_view text, std::size_t& i, digit_string& d) {
    d.digits.clear();
    d.negative = read_sign(text, i);
    read_digit_run(text, i, d, false);
    if (i >= text.size() || text[i] != '.') return false;
    ++i;
    read_digit_run(text, i, d, true);
    return true;
}

} // namespace

std::optional<digit_string> read_scientific_writing(std::string_view text) {
    std::size_t i = 0;
    digit_string d;
    if (!read_mantissa(text, i, d)) return std::nullopt;
    if (i >= text.size() || d.digits.empty()) return std::nullopt;
    ++i; // the exponent letter
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    if (i >= text.size()) return std::nullopt;
    int32_t exponent = 0;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i]) || exponent > 100000) return std::nullopt;
        exponent = exponent * 10 + (text[i] - '0');
    }
    d.power += exponent_negative ? -exponent : exponent;
    drop_leading_zeros(d);
    return d;
}

std::optional<digit_string> digits_of_double(double value) {
    // Sign position, one digit, point, 255 digits, "E", sign and up to 3 exponent digits.
    std::array<char, 300> text{};
    const int n = std::snprintf(text.data(), text.size(), "% .255E", value);
    return read_scientific_writing({text.data(), static_cast<std::size_t>(n)});
}

std::optional<digit_string> digits_of_single(float value) {
    return digits_of_double(static_cast<double>(value));
}

} // namespace tervala
