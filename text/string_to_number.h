// The numeric value at the start of a text: decimal numbers with an optional exponent, read
// through blanks anywhere, and &H, &O and &B integers.
#pragma once

#include <string_view>

#include "text/rt_string.h"

namespace tervala {

// Reads as much of a number as the text offers and returns it in extended precision; text that
// does not start with a number gives 0. Only a prefixed integer with too many digits fails: it
// raises 6 and gives 0. Pending errors are not looked at.
long double string_to_number(std::string_view text);

// The same for a runtime string; s is not consumed (temporaries are left to string_cleanup).
long double string_to_number(const rt_string* s);

} // namespace tervala
