// The sky's brightness temperature by elevation from public ITU-R recommendations: the cosmic
// background and the median galactic noise seen through a standard atmosphere at sea level, and
// the atmosphere's own emission. Pure.
#pragma once

#include "analysis/sky_table.h"

namespace tervala {

// The cosmic microwave background (COBE FIRAS: Mather et al. 1999, ApJ 512, 511).
inline constexpr double cosmic_background_k = 2.725;

// The mean annual global reference atmosphere at sea level (ITU-R P.835): total pressure,
// temperature and the default water-vapour density.
inline constexpr double sea_level_pressure_hpa = 1013.25;
inline constexpr double sea_level_temperature_k = 288.15;
inline constexpr double default_water_vapour_g_m3 = 7.5;

// The frequencies of the gases' approximate method (ITU-R P.676-10 Annex 2: 1 to 350 GHz).
// Below the lowest the gases keep their attenuation there; above the highest there is no model,
// and the caller refuses the frequency.
inline constexpr double itu_gases_lowest_mhz = 1000;
inline constexpr double itu_sky_highest_mhz = 350000;

// The effective earth radius near the ground, km (ITU-R P.834's value, as P.676 takes it).
inline constexpr double effective_earth_radius_km = 8500;

// The median galactic noise of ITU-R P.372-10 (§ 5, Table 1, galactic noise: c = 52.0,
// d = 23.0): F_am = 52 - 23 log10 f, in dB above k T0 b, f in MHz.
double galactic_noise_figure_db(double frequency_mhz);
// The same noise as a brightness temperature: T0 10^(F_am / 10), T0 = 290 K.
double galactic_temperature_k(double frequency_mhz);

// ITU-R P.676-10 Annex 2 § 1: the specific attenuation (dB/km) of dry air (oxygen) and of water
// vapour at `f_ghz` (1 to 350), pressure `pressure_hpa`, temperature `temperature_c` (degrees
// Celsius) and water-vapour density `water_vapour_g_m3`.
double oxygen_specific_attenuation(double f_ghz, double pressure_hpa, double temperature_c);
double water_vapour_specific_attenuation(double f_ghz, double pressure_hpa, double temperature_c,
                                         double water_vapour_g_m3);

// ITU-R P.676-10 Annex 2 § 2.2: the equivalent heights (km) of oxygen and of water vapour, by
// which a specific attenuation becomes the zenith attenuation.
double oxygen_equivalent_height(double f_ghz, double pressure_hpa);
double water_vapour_equivalent_height(double f_ghz, double pressure_hpa);

// The zenith attenuation of each gas through the reference atmosphere at sea level.
struct gas_zenith {
    double oxygen_db = 0;              // gamma_o h_o
    double water_vapour_db = 0;        // gamma_w h_w
    double oxygen_height_km = 0;       // h_o
    double water_vapour_height_km = 0; // h_w
};
// At `frequency_mhz` (below 1 GHz the values at 1 GHz) with `water_vapour_g_m3` at sea level.
gas_zenith itu_zenith_attenuation(double frequency_mhz, double water_vapour_g_m3);

// The air mass of a gas of equivalent height `equivalent_height_km` at `elevation_deg`: its path
// attenuation over its zenith attenuation above a spherical earth of effective radius 8500 km.
// 1 at the zenith; an elevation outside 0 to 90 degrees is taken at the nearer end.
double air_mass(double elevation_deg, double equivalent_height_km);

// The mean radiating temperature of the atmosphere from the surface temperature:
// T_atm = 1.12 T_s - 50 K.
double mean_radiating_temperature_k(double surface_temperature_k);

// The sky at one frequency and water-vapour density: what every elevation shares.
struct itu_sky {
    double background_k = 0; // cosmic background plus galactic noise, above the atmosphere
    double atmosphere_k = 0; // T_atm of the surface at sea level
    gas_zenith zenith;

    // The opacity along the path at `elevation_deg`, nepers:
    // tau = ln(10)/10 (A_o m_o(el) + A_w m_w(el)).
    double opacity(double elevation_deg) const;
    // T_sky = background e^-tau + T_atm (1 - e^-tau), kelvin.
    double temperature_k(double elevation_deg) const;
};
itu_sky make_itu_sky(double frequency_mhz, double water_vapour_g_m3);

// The sky sampled from 0 to 90 degrees so densely that linear interpolation between the points
// stays within 0.1 K of itu_sky::temperature_k.
sky_profile itu_sky_profile(double frequency_mhz, double water_vapour_g_m3);

} // namespace tervala
