// The numeric value at the start of a text: decimal numbers with an optional exponent, read
// through blanks anywhere, and &H, &O and &B integers.
#pragma once

#include <string_view>

namespace tervala {

// Reads as much of a number as the text offers and returns it in extended precision; text that
// does not start with a number, and a prefixed integer too long for 64 bits, give 0. Pure: safe
// on any thread.
long double string_to_number(std::string_view text);

} // namespace tervala
