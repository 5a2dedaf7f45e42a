// The Moon and the Sun as discs of uniform brightness temperature.
//
// The Moon: a disc of its optical size at a given temperature (210 K by default: its mean
// brightness temperature at metre and decimetre waves).
//
// The Sun: its flux density S at the observing frequency (in solar flux units, 1 SFU =
// 1e-22 W m^-2 Hz^-1, both polarisations) spread over the radio disc, T_b = S c^2 / (2 k f^2
// Omega). At 300 MHz and above the radio disc is the optical one; below, the corona that
// emits is larger, and the radius grows by 0.3 optical radii per octave (1.3 at 150 MHz, 1.6 at
// 75 MHz and below).
//
// Without a measured flux, the quiet Sun (no spots for weeks, the level every frequency falls
// back to) is taken as a log-log interpolation of 5 SFU at 100 MHz, 10 at 200 MHz, 22 at
// 400 MHz, 38 at 1 GHz, 67 at 2.8 GHz, 250 at 10 GHz and 1,500 at 30 GHz (extended along the
// end segments outside): brightness temperatures of about 1e6 K over the metre-wave corona
// falling to 1e4 K at centimetre waves. The active Sun is brighter, often by ten times.
#pragma once

namespace tervala::sky {

inline constexpr double default_moon_temperature_k = 210;
inline constexpr double solar_flux_unit = 1e-22; // W m^-2 Hz^-1

// The radio disc's radius over the optical one at `mhz`.
double sun_radio_radius_factor(double mhz);

// The quiet Sun's flux density at `mhz`, SFU.
double quiet_sun_flux_sfu(double mhz);

// The brightness temperature of a uniform disc of `radius_deg` that gives flux density `sfu`
// at `mhz` (Rayleigh-Jeans, exact solid angle of the disc).
double disc_brightness_k(double sfu, double mhz, double radius_deg);

} // namespace tervala::sky
