// ITU-R P.835-6: the reference standard atmospheres by height.
#include "analysis/standard_atmosphere.h"

#include <algorithm>
#include <cmath>

#include "analysis/portable_math.h"

namespace tervala {

namespace {

// The same radius serves both conversions, so geometric_km(geopotential_km(h)) returns h; 11 km
// geopotential, the global tropopause, is 6356.766 · 11 / 6345.766 ≈ 11.019 km geometric.
constexpr double geopotential_radius_km = 6356.766; // P.835-6 eq. 1a

// Geopotential height h' from geometric height h (eq. 1a) and back (eq. 1b).
double geopotential_km(double h) {
    return geopotential_radius_km * h / (geopotential_radius_km + h);
}
double geometric_km(double hp) {
    return geopotential_radius_km * hp / (geopotential_radius_km - hp);
}

// § 1.1, eqs. 2a-2g and 3a-3g (geopotential height), and 4a-4b, 5 above 86 km (geometric).
double global_temperature_k(double h) {
    // The layers up to 84.852 km are chosen by geopotential height, which is about 86 km
    // geometric, and the layers above by geometric height h. From there to 91 km the temperature
    // holds at 186.8673 K, and above 91 km it rises along an ellipse that starts at that value (u
    // = 0). The max keeps the root defined once u exceeds 1, above about 110.9 km.
    const double hp = geopotential_km(h);
    if (hp <= 11) return 288.15 - 6.5 * hp;
    if (hp <= 20) return 216.65;
    if (hp <= 32) return 216.65 + (hp - 20);
    if (hp <= 47) return 228.65 + 2.8 * (hp - 32);
    if (hp <= 51) return 270.65;
    if (hp <= 71) return 270.65 - 2.8 * (hp - 51);
    if (hp <= 84.852) return 214.65 - 2.0 * (hp - 71);
    if (h <= 91) return 186.8673;
    const double u = (h - 91) / 19.9429;
    return 263.1905 - 76.3232 * std::sqrt(std::max(0.0, 1 - u * u));
}

double global_pressure_hpa(double h) {
    // Each layer starts from the pressure at its base: layers with a lapse rate raise a ratio of
    // temperatures to g divided by that rate, and isothermal layers use an exponential over their
    // temperature. At sea level the first ratio is 1, giving 1013.25 hPa exactly; above 84.852 km
    // the pressure is the exponential of a quartic in geometric height.
    const double hp = geopotential_km(h);
    constexpr double g = 34.1632;
    if (hp <= 11) return 1013.25 * portable::pow(288.15 / (288.15 - 6.5 * hp), -g / 6.5);
    if (hp <= 20) return 226.3226 * portable::exp(-g * (hp - 11) / 216.65);
    if (hp <= 32) return 54.74980 * portable::pow(216.65 / (216.65 + (hp - 20)), g);
    if (hp <= 47) return 8.680422 * portable::pow(228.65 / (228.65 + 2.8 * (hp - 32)), g / 2.8);
    if (hp <= 51) return 1.109106 * portable::exp(-g * (hp - 47) / 270.65);
    if (hp <= 71) return 0.6694167 * portable::pow(270.65 / (270.65 - 2.8 * (hp - 51)), -g / 2.8);
    if (hp <= 84.852)
        return 0.03956649 * portable::pow(214.65 / (214.65 - 2.0 * (hp - 71)), -g / 2.0);
    return portable::exp(95.571899 - 4.011801 * h + 6.424731e-2 * h * h - 4.789660e-4 * h * h * h +
                         1.340543e-6 * h * h * h * h);
}

// § 2: the seasonal profiles, geometric height. The pressure above 10 km decays from the value
// at 10 km with the scale of the profile's eqs.
struct seasonal {
    double (*temperature)(double);
    double p0, p1, p2;         // P = p0 + p1 h + p2 h^2 up to 10 km
    double decay_10, decay_72; // P_10 exp(-decay_10 (h - 10)), then P_72 exp(-decay_72 (h - 72))
    // The profile's water-vapour density in g/m^3 by geometric height; each given function returns
    // 0 above its cut-off of 10 or 15 km.
    double (*vapour)(double);
    double tropopause_km;
};

double low_t(double h) {
    if (h < 17) return 300.4222 - 6.3533 * h + 0.005886 * h * h;
    if (h < 47) return 194 + (h - 17) * 2.533;
    if (h < 52) return 270;
    if (h < 80) return 270 - (h - 52) * 3.0714;
    return 184;
}
// At sea level the exponent is 0, so the density is the leading coefficient, 19.6542 g/m^3; the
// other vapour functions take the same form with their own coefficients and cut-off.
double low_rho(double h) {
    if (h > 15) return 0;
    return 19.6542 * portable::exp(-0.2313 * h - 0.1122 * h * h + 0.01351 * h * h * h -
                                   0.0005923 * h * h * h * h);
}
double mid_summer_t(double h) {
    if (h < 13) return 294.9838 - 5.2159 * h - 0.07109 * h * h;
    if (h < 17) return 215.15;
    if (h < 47) return 215.15 * portable::exp((h - 17) * 0.008128);
    if (h < 53) return 275;
    if (h < 80) return 275 + 20 * (1 - portable::exp((h - 53) * 0.06));
    return 175;
}
double mid_summer_rho(double h) {
    if (h > 15) return 0;
    return 14.3542 * portable::exp(-0.4174 * h - 0.02290 * h * h + 0.001007 * h * h * h);
}
double mid_winter_t(double h) {
    if (h < 10) return 272.7241 - 3.6217 * h - 0.1759 * h * h;
    if (h < 33) return 218;
    if (h < 47) return 218 + (h - 33) * 3.3571;
    if (h < 53) return 265;
    if (h < 80) return 265 - (h - 53) * 2.0370;
    return 210;
}
double mid_winter_rho(double h) {
    if (h > 10) return 0;
    return 3.4742 * portable::exp(-0.2697 * h - 0.03604 * h * h + 0.0004489 * h * h * h);
}
double high_summer_t(double h) {
    if (h < 10) return 286.8374 - 4.7805 * h - 0.1402 * h * h;
    if (h < 23) return 225;
    if (h < 48) return 225 * portable::exp((h - 23) * 0.008317);
    if (h < 53) return 277;
    if (h < 79) return 277 - (h - 53) * 4.0769;
    return 171;
}
double high_summer_rho(double h) {
    if (h > 15) return 0;
    return 8.988 * portable::exp(-0.3614 * h - 0.005402 * h * h - 0.001955 * h * h * h);
}
double high_winter_t(double h) {
    if (h < 8.5) return 257.4345 + 2.3474 * h - 1.5479 * h * h + 0.08473 * h * h * h;
    if (h < 30) return 217.5;
    if (h < 50) return 217.5 + (h - 30) * 2.125;
    if (h < 54) return 260;
    // Unlike the other profiles, the temperature keeps falling above 54 km with no upper constant:
    // at 100 km it is 260 - 46 · 1.667 ≈ 183.3 K.
    return 260 - (h - 54) * 1.667;
}
double high_winter_rho(double h) {
    if (h > 10) return 0;
    return 1.2319 * portable::exp(0.07481 * h - 0.0981 * h * h + 0.00281 * h * h * h);
}

// §§ 2.1-2.3, in the order of reference_atmosphere after global.
constexpr seasonal seasonal_profiles[] = {
    {low_t, 1012.0306, -109.0338, 3.6316, 0.147, 0.165, low_rho, 17},
    {mid_summer_t, 1012.8186, -111.5569, 3.8646, 0.147, 0.165, mid_summer_rho, 13},
    {mid_winter_t, 1018.8627, -124.2954, 4.8307, 0.147, 0.155, mid_winter_rho, 10},
    {high_summer_t, 1008.0278, -113.2494, 3.9408, 0.140, 0.165, high_summer_rho, 10},
    {high_winter_t, 1010.8828, -122.2411, 4.554, 0.147, 0.150, high_winter_rho, 8.5},
};

// The pressure is continuous at both joins: the second decay starts from p10 exp(-decay_10 · 62),
// the first decay's value at 72 km. For the low-latitude profile p10 = 1012.0306 - 1090.338 +
// 363.16 ≈ 284.85 hPa.
double seasonal_pressure_hpa(const seasonal& s, double h) {
    auto polynomial = [&](double x) { return s.p0 + s.p1 * x + s.p2 * x * x; };
    if (h <= 10) return polynomial(h);
    const double p10 = polynomial(10);
    if (h <= 72) return p10 * portable::exp(-s.decay_10 * (h - 10));
    return p10 * portable::exp(-s.decay_10 * 62) * portable::exp(-s.decay_72 * (h - 72));
}

// § 1.2: the global profile's water vapour, rho_0 exp(-h / 2 km), with its mixing ratio held at
// 2e-6 where it would fall below.
constexpr double global_vapour_scale_height_km = 2;
constexpr double global_sea_level_vapour_g_m3 = 7.5;
constexpr double least_mixing_ratio = 2e-6;

// For the global floor the vapour pressure is 2e-6 times the air pressure: 1013.25 hPa at 288.15 K
// gives about 0.0015 g/m^3.
double vapour_density(double vapour_pressure_hpa, double temperature_k) {
    return vapour_pressure_hpa * 216.7 / temperature_k; // P.676-13 Annex 1 eq. 4, inverted
}

} // namespace

// The seasonal index is the profile's enumerator minus 1, so seasonal_profiles must keep the
// enumeration's order after global. Every adjustment is measured against reference_at, which reads
// only settings_, so the members set here do not affect one another.
standard_atmosphere::standard_atmosphere(const atmosphere_settings& settings)
    : settings_(settings) {
    const air_state sea = reference_at(0);
    // The scale is the given sea-level density over the profile's own, 10 / 7.5 ≈ 1.33 for 10
    // g/m^3 on the global profile; a profile with no vapour at sea level gets 0.
    if (settings.water_vapour_g_m3) {
        vapour_scale_ =
            sea.water_vapour_g_m3 > 0 ? *settings.water_vapour_g_m3 / sea.water_vapour_g_m3 : 0;
    }
    tropopause_km_ = settings.profile == reference_atmosphere::global
                         ? geometric_km(11)
                         : seasonal_profiles[static_cast<int>(settings.profile) - 1].tropopause_km;
    const air_state site = reference_at(settings.site_height_km);
    if (settings.surface_temperature_k)
        temperature_shift_k_ = *settings.surface_temperature_k - site.temperature_k;
    if (settings.surface_pressure_hpa)
        pressure_ratio_ = *settings.surface_pressure_hpa / site.pressure_hpa;
}

air_state standard_atmosphere::reference_at(double h) const {
    air_state a;
    if (settings_.profile == reference_atmosphere::global) {
        a.temperature_k = global_temperature_k(h);
        a.pressure_hpa = global_pressure_hpa(h);
        a.water_vapour_g_m3 =
            global_sea_level_vapour_g_m3 * portable::exp(-h / global_vapour_scale_height_km);
        return a;
    }
    const seasonal& s = seasonal_profiles[static_cast<int>(settings_.profile) - 1];
    a.temperature_k = s.temperature(h);
    a.pressure_hpa = seasonal_pressure_hpa(s, h);
    a.water_vapour_g_m3 = s.vapour(h);
    return a;
}

// The weight is 1 at the site and falls linearly to 0 at the tropopause, clamped to 1 below the
// site and to 0 above the tropopause. When the site is at or above the tropopause it is 1 up to
// the site and 0 above it. Example: site 0 km, tropopause 11.019 km, h = 5.51 km gives 0.5, so a 5
// K shift adds 2.5 K and a ratio of 1.02 multiplies the pressure by about 1.01.
air_state standard_atmosphere::at(double h) const {
    air_state a = reference_at(h);
    const double site = settings_.site_height_km;
    const double span = tropopause_km_ - site;
    double weight = h <= site ? 1 : 0;
    if (span > 0) weight = std::clamp((tropopause_km_ - h) / span, 0.0, 1.0);
    a.temperature_k += temperature_shift_k_ * weight;
    if (pressure_ratio_ != 1) a.pressure_hpa *= portable::pow(pressure_ratio_, weight);
    a.water_vapour_g_m3 *= vapour_scale_;
    // The floor is applied after the vapour scale and from the adjusted pressure and temperature,
    // so no scale takes the global profile's mixing ratio below 2e-6.
    if (settings_.profile == reference_atmosphere::global) {
        const double least = vapour_density(least_mixing_ratio * a.pressure_hpa, a.temperature_k);
        a.water_vapour_g_m3 = std::max(a.water_vapour_g_m3, least);
    }
    return a;
}

double standard_atmosphere::zero_degree_isotherm_km() const {
    constexpr double freezing_k = 273.15;
    double low = settings_.site_height_km;
    if (at(low).temperature_k <= freezing_k) return low;
    // Every profile cools steadily from the ground to its tropopause, below freezing there.
    double high = tropopause_km_;
    // The bisection takes the site as warmer than freezing and the tropopause as colder; 60
    // halvings shrink the interval by 2^60, below a double's resolution at these heights.
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (at(mid).temperature_k > freezing_k ? low : high) = mid;
    }
    return (low + high) / 2;
}

} // namespace tervala
