// Attenuation by the liquid water of clouds, ITU-R P.840-8 (08/2019): the specific attenuation
// coefficient K_l from the double-Debye permittivity of water (§ 2). Pure.
#pragma once

namespace tervala {

// The temperature at which P.840-8 § 3 evaluates K_l for a slant path's cloud attenuation
// A = L K_l / sin(elevation) (eq. 12).
inline constexpr double cloud_liquid_temperature_k = 273.15;

// K_l, (dB/km)/(g/m^3), at `f_ghz` and the liquid's temperature `temperature_k` (eqs. 2-10).
double cloud_specific_attenuation_coefficient(double f_ghz, double temperature_k);

} // namespace tervala
