// The decimal form of an item that picture formatting lays out: its digits, sign and power of
// ten, taken from the platform's exact writing of the item.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervala {

// An item's decimal digits: its magnitude is the integer `digits` times 10 to `power`.
// k = digits.size() + power digits stand before the decimal point; a zero item is "0", power 0.
struct digit_string {
    bool negative = false;    // the item's written form begins with "-"
    std::string digits = "0"; // decimal digit characters, the first one not "0" unless zero
    int32_t power = 0;        // power of ten of the last digit
};

digit_string digits_of_int64(int64_t value);
// Real items take the exact digits of the platform's writing with 255 places; infinities and
// not-a-number values have no digit string.
std::optional<digit_string> digits_of_single(float value);
std::optional<digit_string> digits_of_double(double value);

// Reads a scientific writing (sign position, digits, point, digits, exponent letter, signed
// exponent); nullopt when a part is missing or malformed.
std::optional<digit_string> read_scientific_writing(std::string_view text);

} // namespace tervala
