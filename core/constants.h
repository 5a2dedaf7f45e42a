// The numbers every layer writes the same way: the units the inputs convert, the physical
// constants of the noise figures, and the gain of a direction that radiates nothing. Pi is the
// standard library's (std::numbers::pi).
#pragma once

#include <numbers>
#include <string_view>

namespace tervala {

inline constexpr double degree = std::numbers::pi / 180; // radians
inline constexpr double hz_per_mhz = 1e6;
inline constexpr double speed_of_light = 299792458; // m/s
inline constexpr double boltzmann = 1.380649e-23;   // J/K
inline constexpr double jansky = 1e-26;             // W/(m^2 Hz)

// No gain, as nec2c writes it below a ground and the readers give a field of no power.
inline constexpr double no_gain_db = -999.99;
inline constexpr std::string_view no_gain_text = "-999.99";

} // namespace tervala
