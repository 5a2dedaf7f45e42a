// The floating-point environment the calculator's arithmetic relies on.
#pragma once

namespace tervala {

// Makes long double arithmetic on the calling thread carry its full 64-bit mantissa (x87
// precision control), leaving the exception masks alone. Results must not depend on the
// platform's default precision.
void use_extended_precision();

} // namespace tervala
