// The frequencies an input may give: those --frequency takes. A frequency outside them (zero,
// negative, overflowed, or beyond what the sky model and the effective area are made for) is
// refused, so that no result carries inf or nan.
#pragma once

#include <cmath>
#include <string>

namespace tervala {

inline constexpr double lowest_frequency_mhz = 1e-3;
inline constexpr double highest_frequency_mhz = 1e7;

inline bool frequency_allowed(double mhz) {
    return std::isfinite(mhz) && mhz >= lowest_frequency_mhz && mhz <= highest_frequency_mhz;
}

// What a refused frequency is measured against, for a message.
inline std::string frequency_range_text() {
    return "expected a frequency from 0.001 to 1e7 MHz (1 kHz to 10 THz), as --frequency takes";
}

} // namespace tervala
