// The shortest display text of a number, as printing and the number-to-text function show it:
// a sign position (minus, or a space), then the digits. Each returns a new temporary.
#pragma once

#include <cstdint>

#include "text/rt_string.h"

namespace tervala {

rt_string* string_from_int64(int64_t value);
rt_string* string_from_int32(int32_t value);
rt_string* string_from_int16(int16_t value);
rt_string* string_from_int8(int8_t value);
rt_string* string_from_uint64(uint64_t value);
rt_string* string_from_uint32(uint32_t value);
rt_string* string_from_uint16(uint16_t value);
rt_string* string_from_uint8(uint8_t value);

// At most 7 significant digits; fixed notation for up to 7 integer digits and 7 places,
// otherwise scientific with the letter E (" 1E+07", " 1.2345E-05").
rt_string* string_from_single(float value);
// At most 16 significant digits; fixed notation for up to 16 integer digits and 16 places,
// otherwise scientific with the letter D (" 1D+16").
rt_string* string_from_double(double value);
// Narrowed to double precision first.
rt_string* string_from_float80(long double value);

} // namespace tervala
