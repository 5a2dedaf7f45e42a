// A number written out in a word of a data file, as solvers and published curves write them.
#pragma once

#include <string_view>

namespace tervala {

// True when `word` is wholly a finite decimal number: a sign, digits with at most one point, an
// exponent. Not-a-number, infinities, hexadecimal forms, words over 40 characters and exponents
// beyond the double range are not numbers here.
bool decimal_word(std::string_view word, double& value);

} // namespace tervala
