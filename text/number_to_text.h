// The shortest display text of a number, as printing shows it: a sign position (minus, or a
// space), then the digits.
#pragma once

#include <cstdint>
#include <string>

namespace tervala {

std::string string_from_int32(int32_t value);
std::string string_from_uint32(uint32_t value);

// At most 7 significant digits; fixed notation for up to 7 integer digits and 7 places,
// otherwise scientific with the letter E (" 1E+07", " 1.2345E-05").
std::string string_from_single(float value);

} // namespace tervala
