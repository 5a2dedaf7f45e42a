// The ITU sky: ITU-R P.372's median galactic noise and the cosmic background seen through the
// oxygen and water vapour of ITU-R P.676-10 Annex 2, plus the emission of those gases.
#include "analysis/itu_sky.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/portable_math.h"
#include "core/constants.h"

namespace tervala {

namespace {

constexpr double external_noise_reference_k = 290; // T0 of the noise figure F_a (ITU-R P.372)
constexpr double celsius_zero_k = 273.15;
constexpr double nepers_per_db = std::numbers::ln10 / 10;

// The profile: whole degrees, halved where the midpoint strays from the chord by more than
// half the promised 0.1 K, down to 1/64 degree (a power of two: the elevations stay exact).
constexpr double chord_tolerance_k = 0.05;
constexpr double finest_step_deg = 1.0 / 64;

// P.676-10 Annex 2 § 1: phi(r_p, r_t, a, b, c, d) = r_p^a r_t^b exp(c (1 - r_p) + d (1 - r_t)).
struct phi_coefficients {
    double a, b, c, d;
};

double phi(double rp, double rt, const phi_coefficients& k) {
    return portable::pow(rp, k.a) * portable::pow(rt, k.b) *
           portable::exp(k.c * (1 - rp) + k.d * (1 - rt));
}

constexpr phi_coefficients xi1{0.0717, -1.8132, 0.0156, -1.6515};
constexpr phi_coefficients xi2{0.5146, -4.6368, -0.1921, -5.7416};
constexpr phi_coefficients xi3{0.3414, -6.5851, 0.2130, -8.5854};
constexpr phi_coefficients xi4{-0.0112, 0.0092, -0.1033, -0.0009};
constexpr phi_coefficients xi5{0.2705, -2.7192, -0.3016, -4.1033};
constexpr phi_coefficients xi6{0.2445, -5.9191, 0.0422, -8.0719};
constexpr phi_coefficients xi7{-0.1833, 6.5589, -0.2402, 6.131};
// gamma_54 ... gamma_66 = factor * phi(...), and delta.
constexpr phi_coefficients gamma54{1.8286, -1.9487, 0.4051, -2.8509};
constexpr phi_coefficients gamma58{1.0045, 3.5610, 0.1588, 1.2834};
constexpr phi_coefficients gamma60{0.9003, 4.1335, 0.0427, 1.6088};
constexpr phi_coefficients gamma62{0.9886, 3.4176, 0.1827, 1.3429};
constexpr phi_coefficients gamma64{1.4320, 0.6258, 0.3177, -0.5914};
constexpr phi_coefficients gamma66{2.0717, -4.1404, 0.4910, -4.8718};
constexpr phi_coefficients delta{3.211, -14.94, 1.583, -16.37};

// r_p = p / 1013 and r_t = 288 / (273 + t), as the text defines them.
double pressure_ratio(double pressure_hpa) {
    return pressure_hpa / 1013;
}

double temperature_ratio(double temperature_c) {
    return 288 / (273 + temperature_c);
}

// g(f, f_i) = 1 + ((f - f_i) / (f + f_i))^2
double line_shape(double f, double fi) {
    const double r = (f - fi) / (f + fi);
    return 1 + r * r;
}

// One term of gamma_w: strength eta exp(b (1 - r_t)) / ((f - f_i)^2 + width eta1^2), times
// g(f, f_g) where the text has it (f_g = 0: no factor). The last line takes eta2.
struct water_line {
    double fi, strength, b, width, fg;
    bool eta2;
};

constexpr water_line water_lines[] = {
    {22.235, 3.98, 2.23, 9.42, 22, false},  {183.31, 11.96, 0.7, 11.14, 0, false},
    {321.226, 0.081, 6.44, 6.29, 0, false}, {325.153, 3.66, 1.6, 9.22, 0, false},
    {380, 25.37, 1.09, 0, 0, false},        {448, 17.4, 1.46, 0, 0, false},
    {557, 844.6, 0.17, 0, 557, false},      {752, 290, 0.41, 0, 752, false},
    {1780, 8.3328e4, 0.99, 0, 1780, true},
};

// Degree steps refined where the chord strays: appends [a, b) to the profile.
void refine(const itu_sky& sky, double a, double ta, double b, double tb, sky_profile& profile) {
    const double m = (a + b) / 2;
    const double tm = sky.temperature_k(m);
    if (b - a > finest_step_deg && std::abs(tm - (ta + tb) / 2) > chord_tolerance_k) {
        refine(sky, a, ta, m, tm, profile);
        refine(sky, m, tm, b, tb, profile);
        return;
    }
    profile.elevation_deg.push_back(a);
    profile.t_k.push_back(static_cast<float>(ta));
}

} // namespace

double galactic_noise_figure_db(double frequency_mhz) {
    return 52 - 23 * portable::log10(frequency_mhz);
}

double galactic_temperature_k(double frequency_mhz) {
    return external_noise_reference_k *
           portable::pow(10.0, galactic_noise_figure_db(frequency_mhz) / 10);
}

double oxygen_specific_attenuation(double f, double pressure_hpa, double temperature_c) {
    const double rp = pressure_ratio(pressure_hpa);
    const double rt = temperature_ratio(temperature_c);
    const double scale = f * f * rp * rp * 1e-3;
    if (f <= 54) {
        return (7.2 * portable::pow(rt, 2.8) / (f * f + 0.34 * rp * rp * portable::pow(rt, 1.6)) +
                0.62 * phi(rp, rt, xi3) /
                    (portable::pow(54 - f, 1.16 * phi(rp, rt, xi1)) + 0.83 * phi(rp, rt, xi2))) *
               scale;
    }
    // The 60 GHz complex: interpolation between the text's values at 54, 58, ..., 66 GHz.
    const double g54 = 2.192 * phi(rp, rt, gamma54);
    const double g58 = 12.59 * phi(rp, rt, gamma58);
    const double g60 = 15.00 * phi(rp, rt, gamma60);
    const double g62 = 14.28 * phi(rp, rt, gamma62);
    const double g64 = 6.819 * phi(rp, rt, gamma64);
    const double g66 = 1.908 * phi(rp, rt, gamma66);
    if (f <= 60) {
        return portable::exp(portable::log(g54) / 24 * (f - 58) * (f - 60) -
                             portable::log(g58) / 8 * (f - 54) * (f - 60) +
                             portable::log(g60) / 12 * (f - 54) * (f - 58));
    }
    if (f <= 62) return g60 + (g62 - g60) * (f - 60) / 2;
    if (f <= 66) {
        return portable::exp(portable::log(g62) / 8 * (f - 64) * (f - 66) -
                             portable::log(g64) / 4 * (f - 62) * (f - 66) +
                             portable::log(g66) / 8 * (f - 62) * (f - 64));
    }
    const double line_118 =
        0.283 / ((f - 118.75) * (f - 118.75) + 2.91 * rp * rp * portable::pow(rt, 1.6));
    if (f <= 120) {
        return (3.02e-4 * portable::pow(rt, 3.5) + line_118 * portable::pow(rt, 3.8) +
                0.502 * phi(rp, rt, xi6) * (1 - 0.0163 * phi(rp, rt, xi7) * (f - 66)) /
                    (portable::pow(f - 66, 1.4346 * phi(rp, rt, xi4)) + 1.15 * phi(rp, rt, xi5))) *
               scale;
    }
    return (3.02e-4 / (1 + 1.9e-5 * portable::pow(f, 1.5)) + line_118 * portable::pow(rt, 0.3)) *
               scale * portable::pow(rt, 3.5) -
           0.00306 * phi(rp, rt, delta);
}

double water_vapour_specific_attenuation(double f, double pressure_hpa, double temperature_c,
                                         double water_vapour_g_m3) {
    const double rp = pressure_ratio(pressure_hpa);
    const double rt = temperature_ratio(temperature_c);
    const double rho = water_vapour_g_m3;
    const double eta1 = 0.955 * rp * portable::pow(rt, 0.68) + 0.006 * rho;
    const double eta2 = 0.735 * rp * portable::pow(rt, 0.5) + 0.0353 * portable::pow(rt, 4) * rho;
    double sum = 0;
    for (const water_line& line : water_lines) {
        double term = line.strength * (line.eta2 ? eta2 : eta1) * portable::exp(line.b * (1 - rt)) /
                      ((f - line.fi) * (f - line.fi) + line.width * eta1 * eta1);
        if (line.fg != 0) term *= line_shape(f, line.fg);
        sum += term;
    }
    return sum * f * f * portable::pow(rt, 2.5) * rho * 1e-4;
}

double oxygen_equivalent_height(double f, double pressure_hpa) {
    const double rp = pressure_ratio(pressure_hpa);
    const double spread = (f - 59.7) / (2.87 + 12.4 * portable::exp(-7.9 * rp));
    const double t1 =
        4.64 / (1 + 0.066 * portable::pow(rp, -2.3)) * portable::exp(-spread * spread);
    const double t2 = 0.14 * portable::exp(2.12 * rp) /
                      ((f - 118.75) * (f - 118.75) + 0.031 * portable::exp(2.2 * rp));
    const double t3 = 0.0114 / (1 + 0.14 * portable::pow(rp, -2.6)) * f *
                      (-0.0247 + 0.0001 * f + 1.61e-6 * f * f) /
                      (1 - 0.0169 * f + 4.1e-5 * f * f + 3.2e-7 * f * f * f);
    const double h = 6.1 / (1 + 0.17 * portable::pow(rp, -1.1)) * (1 + t1 + t2 + t3);
    // The text bounds it below 70 GHz.
    return f < 70 ? std::min(h, 10.7 * portable::pow(rp, 0.3)) : h;
}

double water_vapour_equivalent_height(double f, double pressure_hpa) {
    const double rp = pressure_ratio(pressure_hpa);
    const double sigma = 1.013 / (1 + portable::exp(-8.6 * (rp - 0.57)));
    auto line = [&](double a, double fi, double b) {
        return a * sigma / ((f - fi) * (f - fi) + b * sigma);
    };
    return 1.66 *
           (1 + line(1.39, 22.235, 2.56) + line(3.37, 183.31, 4.69) + line(1.58, 325.1, 2.89));
}

gas_zenith itu_zenith_attenuation(double frequency_mhz, double water_vapour_g_m3) {
    // Below 1 GHz, where the method does not reach, the gases keep their values at 1 GHz.
    const double f = std::max(frequency_mhz, itu_gases_lowest_mhz) / 1000;
    const double t_c = sea_level_temperature_k - celsius_zero_k;
    gas_zenith z;
    z.oxygen_height_km = oxygen_equivalent_height(f, sea_level_pressure_hpa);
    z.water_vapour_height_km = water_vapour_equivalent_height(f, sea_level_pressure_hpa);
    z.oxygen_db = oxygen_specific_attenuation(f, sea_level_pressure_hpa, t_c) * z.oxygen_height_km;
    z.water_vapour_db =
        water_vapour_specific_attenuation(f, sea_level_pressure_hpa, t_c, water_vapour_g_m3) *
        z.water_vapour_height_km;
    return z;
}

double air_mass(double elevation_deg, double equivalent_height_km) {
    // P.676-10 Annex 2 § 2.2 gives, for low elevations phi on a path from the ground out of the
    // atmosphere, A = gamma sqrt(R_e h) F(x) / cos phi with x = tan phi sqrt(R_e / h) and
    // F(x) = 1 / (0.661 x + 0.339 sqrt(x^2 + 5.51)). Over the zenith's gamma h, and multiplied
    // through by cos phi, that is the form below: finite up to the zenith, where it is 1 and
    // meets the cosecant the text takes above 5 degrees (within 0.4 % from 30 degrees). One
    // expression at every elevation keeps the profile smooth where the text changes form.
    const double el = std::clamp(elevation_deg, 0.0, zenith_elevation_deg) * degree;
    const double s = portable::sin(el);
    const double c = portable::cos(el);
    return 1 / (0.661 * s + 0.339 * std::sqrt(s * s + 5.51 * c * c * equivalent_height_km /
                                                          effective_earth_radius_km));
}

double mean_radiating_temperature_k(double surface_temperature_k) {
    return 1.12 * surface_temperature_k - 50;
}

double itu_sky::opacity(double elevation_deg) const {
    return nepers_per_db *
           (zenith.oxygen_db * air_mass(elevation_deg, zenith.oxygen_height_km) +
            zenith.water_vapour_db * air_mass(elevation_deg, zenith.water_vapour_height_km));
}

double itu_sky::temperature_k(double elevation_deg) const {
    const double tau = opacity(elevation_deg);
    return background_k * portable::exp(-tau) - atmosphere_k * portable::expm1(-tau);
}

itu_sky make_itu_sky(double frequency_mhz, double water_vapour_g_m3) {
    itu_sky sky;
    sky.background_k = cosmic_background_k + galactic_temperature_k(frequency_mhz);
    sky.atmosphere_k = mean_radiating_temperature_k(sea_level_temperature_k);
    sky.zenith = itu_zenith_attenuation(frequency_mhz, water_vapour_g_m3);
    return sky;
}

sky_profile itu_sky_profile(double frequency_mhz, double water_vapour_g_m3) {
    const itu_sky sky = make_itu_sky(frequency_mhz, water_vapour_g_m3);
    sky_profile profile;
    double t = sky.temperature_k(0);
    for (int elevation = 0; elevation < 90; ++elevation) {
        const double next = sky.temperature_k(elevation + 1);
        refine(sky, elevation, t, elevation + 1, next, profile);
        t = next;
    }
    profile.elevation_deg.push_back(zenith_elevation_deg);
    profile.t_k.push_back(static_cast<float>(t));
    return profile;
}

} // namespace tervala
