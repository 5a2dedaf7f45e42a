// Rain on an earth-space path: the specific attenuation of ITU-R P.838-3 (03/2005), the rain
// height of ITU-R P.839-4 (09/2013) and the path reduction of ITU-R P.618-13 (12/2017)
// § 2.2.1.1. Pure.
#pragma once

namespace tervala {

// The polarisation tilt tau of circular polarisation (P.838-3, after eq. 4).
inline constexpr double circular_polarisation_tau_deg = 45;

// k and alpha of gamma_R = k R^alpha (P.838-3 eqs. 1-5) at `f_ghz` (1 to 1 000) for a path at
// `elevation_deg` with polarisation tilt `tau_deg` (0 horizontal, 90 vertical, 45 circular).
struct rain_coefficients {
    double k = 0;
    double alpha = 0;
};
rain_coefficients rain_regression(double f_ghz, double elevation_deg, double tau_deg);

// gamma_R, dB/km, for the rain rate `rain_mm_h`.
double rain_specific_attenuation(double f_ghz, double rain_mm_h, double elevation_deg,
                                 double tau_deg);

// The rain height h_R = h_0 + 0.36 km (P.839-4 eq. 1) above the 0 degree C isotherm h_0, km above
// mean sea level.
double rain_height_km(double zero_degree_isotherm_km);

// The rain attenuation exceeded for 0.01 % of an average year, A_0.01 (P.618-13 § 2.2.1.1 steps
// 2 to 10), for the rate R_0.01 `rain_mm_h` from the station at `station_height_km` under the
// rain height `rain_height_km`, at `elevation_deg`; the latitude sets chi of step 8 (36 degrees
// and above: chi = 0). The recommendation takes elevations from 5 degrees; below, the path
// reduction of 5 degrees is applied to the longer path (see rain_path_reduction).
struct rain_path {
    double slant_km = 0;       // L_s, the slant path below the rain height (step 2)
    double specific_db_km = 0; // gamma_R (step 4)
    double effective_km = 0;   // L_E = L_R v_0.01 (step 9)
    double attenuation_db = 0; // A_0.01 (step 10)
    double reduction() const { return slant_km > 0 ? effective_km / slant_km : 0; }
};
rain_path rain_attenuation_001(double f_ghz, double rain_mm_h, double elevation_deg, double tau_deg,
                               double station_height_km, double rain_height_km,
                               double latitude_deg);

// L_E / L_s at `elevation_deg`, the factor by which the rain's specific attenuation is spread
// over the whole slant path below the rain height; below 5 degrees the factor at 5 degrees.
double rain_path_reduction(double f_ghz, double rain_mm_h, double elevation_deg, double tau_deg,
                           double station_height_km, double rain_height_km, double latitude_deg);

} // namespace tervala
