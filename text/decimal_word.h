// Numbers written out in words: the one reader of every number the batch tools take, from the
// command line and from data files alike, as solvers and published curves write them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tervala {

// Why a word is not a number.
enum class number_fault : uint8_t {
    none,
    empty,        // nothing but blanks
    not_decimal,  // not a decimal number: letters, not-a-number, infinities, hexadecimal, ...
    too_long,     // more than 40 characters, blanks around them aside
    beyond_range, // a decimal number beyond the double range; the value is +-infinity
};

// Reads `word` as a decimal number: a sign, digits with at most one point, an exponent; spaces
// and tabs before and after it are ignored. Negative zero reads as zero, a number too small for a
// double as the nearest one it holds. On a fault `value` is 0, or +-infinity beyond the range.
number_fault read_decimal(std::string_view word, double& value);

// The fault in a few words that follow the name of what was read: "is not a number".
const char* number_fault_text(number_fault fault);

// True when `word` reads as a finite number.
bool decimal_word(std::string_view word, double& value);

} // namespace tervala
