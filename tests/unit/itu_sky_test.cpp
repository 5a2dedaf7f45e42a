// The ITU sky against the recommendations' own numbers and against their equations worked out
// here: the galactic line of ITU-R P.372, the specific attenuations and equivalent heights of
// ITU-R P.676-10 Annex 2, the air mass, the total, its plausibility and its sampled profile.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/itu_sky.h"

using namespace tervala;

namespace {

// P.676-10 Annex 2 takes r_p = p / 1013 and r_t = 288 / (273 + t): at 1013 hPa and 15 degrees
// Celsius every phi(r_p, r_t, ...) is 1 and the text's equations reduce to their constants.
constexpr double reference_hpa = 1013;
constexpr double reference_c = 15;
// Half the pressure, and r_t = 288 / 256 = 1.125.
constexpr double thin_hpa = 506.5;
constexpr double cold_c = -17;

// Relative tolerance: the allowed error scales with |expected|, so 1e-12 asks for agreement to
// about twelve significant digits, and an expected value of exactly 0 allows no difference at all.
void expect_relative(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, tolerance * std::abs(expected)) << "expected " << expected;
}

// The phi(r_p, r_t, a, b, c, d) scaling of the Annex, r_p^a r_t^b exp(c(1 - r_p) + d(1 - r_t)); at
// r_p = r_t = 1 it is 1 whatever the coefficients.
double phi_by_hand(double rp, double rt, double a, double b, double c, double d) {
    return std::pow(rp, a) * std::pow(rt, b) * std::exp(c * (1 - rp) + d * (1 - rt));
}

// Line-shape factor: 1 at the line centre, rising toward 2 far from it; f = 10, fi = 22 gives 1 +
// (-12/32)^2 = 1.140625.
double g_by_hand(double f, double fi) {
    return 1 + std::pow((f - fi) / (f + fi), 2);
}

// gamma_w of P.676-10 Annex 2 § 1, term by term.
double water_by_hand(double f, double rp, double rt, double rho) {
    // e1 and e2 are the two line widths of the text, scaled by r_p and r_t and widened as the
    // vapour density rho grows.
    const double e1 = 0.955 * rp * std::pow(rt, 0.68) + 0.006 * rho;
    const double e2 = 0.735 * rp * std::pow(rt, 0.5) + 0.0353 * std::pow(rt, 4) * rho;
    // The 22 and 183 GHz terms carry e1^2 in their denominators, but the terms from 380 GHz up do
    // not, so f must stay clear of 380, 448, 557, 752 and 1780 GHz, where those denominators reach
    // zero.
    const double sum =
        3.98 * e1 * std::exp(2.23 * (1 - rt)) / (std::pow(f - 22.235, 2) + 9.42 * e1 * e1) *
            g_by_hand(f, 22) +
        11.96 * e1 * std::exp(0.7 * (1 - rt)) / (std::pow(f - 183.31, 2) + 11.14 * e1 * e1) +
        0.081 * e1 * std::exp(6.44 * (1 - rt)) / (std::pow(f - 321.226, 2) + 6.29 * e1 * e1) +
        3.66 * e1 * std::exp(1.6 * (1 - rt)) / (std::pow(f - 325.153, 2) + 9.22 * e1 * e1) +
        25.37 * e1 * std::exp(1.09 * (1 - rt)) / std::pow(f - 380, 2) +
        17.4 * e1 * std::exp(1.46 * (1 - rt)) / std::pow(f - 448, 2) +
        844.6 * e1 * std::exp(0.17 * (1 - rt)) / std::pow(f - 557, 2) * g_by_hand(f, 557) +
        290 * e1 * std::exp(0.41 * (1 - rt)) / std::pow(f - 752, 2) * g_by_hand(f, 752) +
        8.3328e4 * e2 * std::exp(0.99 * (1 - rt)) / std::pow(f - 1780, 2) * g_by_hand(f, 1780);
    // rho multiplies the whole sum, so a dry atmosphere gives exactly 0; the last check of the
    // water vapour test asks the library for the same exact zero.
    return sum * f * f * std::pow(rt, 2.5) * rho * 1e-4;
}

// The text's low-elevation form: sqrt(R_e h) F(x) / cos(phi) over the zenith's h.
double air_mass_by_hand(double elevation_deg, double h) {
    const double phi = elevation_deg * std::numbers::pi / 180;
    // x = tan(phi) sqrt(R_e / h) with R_e = 8500 km; at the horizon x = 0.
    const double x = std::tan(phi) * std::sqrt(8500 / h);
    // F(x); at x = 0 it is 1 / (0.339 sqrt(5.51)), the horizon value the air-mass test also checks
    // directly.
    const double f = 1 / (0.661 * x + 0.339 * std::sqrt(x * x + 5.51));
    // Dividing by h, the zenith path, makes this a ratio to the zenith; at 90 degrees cos(phi) is
    // nearly 0, so callers use it only up to 89 degrees and check the zenith separately.
    return std::sqrt(8500 * h) * f / std::cos(phi) / h;
}

} // namespace

// F_am is converted to a temperature as 290 * 10^(F_am / 10); at 100 MHz F_am = 6 dB, which gives
// about 1154 K.
TEST(itu_sky, galactic_noise_is_the_median_line_as_a_temperature) {
    struct row {
        double mhz;
        double f_am_db; // 52 - 23 log10 f
    };
    // Each decade lowers F_am by 23 dB, which gives round figures; 144 MHz checks a value between
    // the decades.
    const row rows[] = {
        {1, 52}, {10, 29}, {100, 6}, {1000, -17}, {144, 52 - 23 * std::log10(144.0)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.mhz);
        EXPECT_NEAR(galactic_noise_figure_db(r.mhz), r.f_am_db, 1e-12);
        expect_relative(galactic_temperature_k(r.mhz), 290 * std::pow(10, r.f_am_db / 10), 1e-12);
    }
}

// At the reference every phi is 1, so each expected value is the Annex's closed form with bare
// constants.
TEST(itu_sky, oxygen_specific_attenuation_at_the_reference_conditions) {
    auto below_54 = [](double f) {
        return (7.2 / (f * f + 0.34) + 0.62 / (std::pow(54 - f, 1.16) + 0.83)) * f * f * 1e-3;
    };
    struct row {
        double ghz;
        double db_km;
    };
    // 61 GHz expects the mean of the 60 and 62 GHz values, so the function must interpolate
    // linearly between the tabulated points. 100 and 200 GHz exercise two different forms above
    // the complex, with f^2 written as 1e4 and 4e4.
    const row rows[] = {
        {1, below_54(1)},
        {10, below_54(10)},
        {22.235, below_54(22.235)},
        {50, below_54(50)},
        // The 60 GHz complex passes through the text's values.
        {58, 12.59},
        {60, 15.00},
        {61, (15.00 + 14.28) / 2},
        {62, 14.28},
        {64, 6.819},
        {66, 1.908},
        {100, (3.02e-4 + 0.283 / (std::pow(100 - 118.75, 2) + 2.91) +
               0.502 * (1 - 0.0163 * 34) / (std::pow(34, 1.4346) + 1.15)) *
                  1e4 * 1e-3},
        {200, (3.02e-4 / (1 + 1.9e-5 * std::pow(200, 1.5)) +
               0.283 / (std::pow(200 - 118.75, 2) + 2.91)) *
                      4e4 * 1e-3 -
                  0.00306},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.ghz);
        expect_relative(oxygen_specific_attenuation(r.ghz, reference_hpa, reference_c), r.db_km,
                        1e-12);
    }
}

// Both the 10 GHz row and the 64 GHz row use thin_hpa with cold_c. The two 60 GHz rows each change
// only one of them, so each exponent of the 60 GHz scaling is checked on its own.
TEST(itu_sky, oxygen_specific_attenuation_away_from_the_reference) {
    struct row {
        double ghz;
        double hpa;
        double celsius;
        double db_km;
    };
    // At 10 GHz with the xi of the text, r_p = 0.5, r_t = 1.125.
    const double rp = 0.5, rt = 1.125;
    // xi1 to xi3 are phi values with the Annex's coefficients for the form below 54 GHz; at 10 GHz
    // that form has 54 - f = 44 and f^2 = 100.
    const double xi1 = phi_by_hand(rp, rt, 0.0717, -1.8132, 0.0156, -1.6515);
    const double xi2 = phi_by_hand(rp, rt, 0.5146, -4.6368, -0.1921, -5.7416);
    const double xi3 = phi_by_hand(rp, rt, 0.3414, -6.5851, 0.2130, -8.5854);
    const double at_10 = (7.2 * std::pow(rt, 2.8) / (100 + 0.34 * rp * rp * std::pow(rt, 1.6)) +
                          0.62 * xi3 / (std::pow(44, 1.16 * xi1) + 0.83 * xi2)) *
                         100 * rp * rp * 1e-3;
    // In the pressure-only 60 GHz row r_t = 1, so the r_t factors drop out; in the
    // temperature-only row the r_p factors drop out in the same way.
    const row rows[] = {
        {10, thin_hpa, cold_c, at_10},
        {60, thin_hpa, reference_c, 15.00 * std::pow(0.5, 0.9003) * std::exp(0.0427 * 0.5)},
        {60, reference_hpa, cold_c,
         15.00 * std::pow(1.125, 4.1335) * std::exp(1.6088 * (1 - 1.125))},
        {64, thin_hpa, cold_c, 6.819 * phi_by_hand(rp, rt, 1.4320, 0.6258, 0.3177, -0.5914)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ghz << " GHz " << r.hpa << " hPa " << r.celsius);
        expect_relative(oxygen_specific_attenuation(r.ghz, r.hpa, r.celsius), r.db_km, 1e-12);
    }
}

TEST(itu_sky, water_vapour_specific_attenuation) {
    struct row {
        double ghz;
        double hpa;
        double celsius;
        double rho;
        double rp, rt;
    };
    const row rows[] = {
        {1, reference_hpa, reference_c, 7.5, 1, 1},
        {10, reference_hpa, reference_c, 7.5, 1, 1},
        {22.235, reference_hpa, reference_c, 7.5, 1, 1},
        {22.235, reference_hpa, reference_c, 15, 1, 1},
        {183.31, reference_hpa, reference_c, 7.5, 1, 1},
        {300, reference_hpa, reference_c, 7.5, 1, 1},
        {22.235, thin_hpa, cold_c, 3, 0.5, 1.125},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ghz << " GHz " << r.rho << " g/m3 " << r.hpa);
        expect_relative(water_vapour_specific_attenuation(r.ghz, r.hpa, r.celsius, r.rho),
                        water_by_hand(r.ghz, r.rp, r.rt, r.rho), 1e-12);
    }
    // A dry atmosphere must give exactly zero, not a tiny residue.
    EXPECT_EQ(water_vapour_specific_attenuation(22.235, reference_hpa, reference_c, 0), 0);
}

TEST(itu_sky, equivalent_heights) {
    // sigma at r_p = 1: 1.013 / (1 + exp(-3.698)) is about 0.9885.
    const double sigma = 1.013 / (1 + std::exp(-8.6 * (1 - 0.57)));
    auto h_w = [&](double f) {
        return 1.66 * (1 + 1.39 * sigma / (std::pow(f - 22.235, 2) + 2.56 * sigma) +
                       3.37 * sigma / (std::pow(f - 183.31, 2) + 4.69 * sigma) +
                       1.58 * sigma / (std::pow(f - 325.1, 2) + 2.89 * sigma));
    };
    // The oxygen height with its constants evaluated at r_p = 1; t1 peaks near 59.7 GHz and t2
    // near 118.75 GHz.
    auto h_o = [](double f) {
        const double t1 =
            4.64 / 1.066 * std::exp(-std::pow((f - 59.7) / (2.87 + 12.4 * std::exp(-7.9)), 2));
        const double t2 = 0.14 * std::exp(2.12) / (std::pow(f - 118.75, 2) + 0.031 * std::exp(2.2));
        const double t3 = 0.0114 / 1.14 * f * (-0.0247 + 0.0001 * f + 1.61e-6 * f * f) /
                          (1 - 0.0169 * f + 4.1e-5 * f * f + 3.2e-7 * f * f * f);
        return 6.1 / 1.17 * (1 + t1 + t2 + t3);
    };
    struct row {
        double ghz;
        double h_o, h_w; // km at r_p = 1
    };
    // The rows include the line centres 22.235, 118.75 and 183.31 GHz, where the resonant terms of
    // h_o and h_w are largest.
    const row rows[] = {
        {1, h_o(1), h_w(1)},
        {10, h_o(10), h_w(10)},
        {22.235, h_o(22.235), h_w(22.235)},
        {60, 10.7, h_w(60)}, // the text's bound below 70 GHz
        {118.75, h_o(118.75), h_w(118.75)},
        {183.31, h_o(183.31), h_w(183.31)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.ghz);
        expect_relative(oxygen_equivalent_height(r.ghz, reference_hpa), r.h_o, 1e-12);
        expect_relative(water_vapour_equivalent_height(r.ghz, reference_hpa), r.h_w, 1e-12);
    }
    // The bound scales with r_p^0.3.
    expect_relative(oxygen_equivalent_height(60, thin_hpa), 10.7 * std::pow(0.5, 0.3), 1e-12);
}

TEST(itu_sky, zenith_attenuation_of_the_sea_level_atmosphere) {
    // The sea-level temperature is held in kelvin, while the specific attenuations take Celsius.
    const double celsius = sea_level_temperature_k - 273.15;
    for (double mhz : {1000.0, 10000.0, 22235.0, 60000.0}) {
        SCOPED_TRACE(mhz);
        const double f = mhz / 1000;
        const gas_zenith z = itu_zenith_attenuation(mhz, 7.5);
        expect_relative(z.oxygen_height_km, oxygen_equivalent_height(f, 1013.25), 1e-15);
        expect_relative(z.water_vapour_height_km, water_vapour_equivalent_height(f, 1013.25),
                        1e-15);
        expect_relative(z.oxygen_db,
                        oxygen_specific_attenuation(f, 1013.25, celsius) * z.oxygen_height_km,
                        1e-15);
        expect_relative(z.water_vapour_db,
                        water_vapour_specific_attenuation(f, 1013.25, celsius, 7.5) *
                            z.water_vapour_height_km,
                        1e-15);
    }
    // Below 1 GHz the gases keep their attenuation at 1 GHz.
    const gas_zenith at_1ghz = itu_zenith_attenuation(1000, 7.5);
    // 144 and 999 MHz must match 1 GHz exactly, heights included, so anything below 1 GHz is
    // evaluated as 1 GHz.
    for (double mhz : {144.0, 999.0}) {
        SCOPED_TRACE(mhz);
        const gas_zenith z = itu_zenith_attenuation(mhz, 7.5);
        EXPECT_EQ(z.oxygen_db, at_1ghz.oxygen_db);
        EXPECT_EQ(z.water_vapour_db, at_1ghz.water_vapour_db);
        EXPECT_EQ(z.oxygen_height_km, at_1ghz.oxygen_height_km);
        EXPECT_EQ(z.water_vapour_height_km, at_1ghz.water_vapour_height_km);
    }
    // Just above 1 GHz the frequency is no longer held at 1 GHz, and oxygen attenuation already
    // rises.
    EXPECT_GT(itu_zenith_attenuation(1001, 7.5).oxygen_db, at_1ghz.oxygen_db);
}

// For each equivalent height the air mass must be exactly 1 at the zenith and follow the
// low-elevation form at sampled angles. It must also reach its horizon limit, stay near the
// cosecant high up, and clamp outside 0 to 90 degrees.
TEST(itu_sky, air_mass_over_a_spherical_earth) {
    for (double h : {1.66, 5.2, 10.7}) {
        SCOPED_TRACE(h);
        EXPECT_NEAR(air_mass(90, h), 1, 1e-15);
        for (double el : {0.0, 0.5, 1.0, 5.0, 10.0, 30.0, 60.0, 89.0}) {
            SCOPED_TRACE(el);
            expect_relative(air_mass(el, h), air_mass_by_hand(el, h), 1e-12);
        }
        // The horizon: sqrt(R_e / h) F(0), F(0) = 1 / (0.339 sqrt(5.51)).
        expect_relative(air_mass(0, h), std::sqrt(8500 / h) / (0.339 * std::sqrt(5.51)), 1e-12);
        // High up it is the cosecant the text takes above 5 degrees.
        for (double el : {30.0, 45.0, 60.0}) {
            SCOPED_TRACE(el);
            // The curved-earth form stays slightly below the cosecant; with h = 10.7 at 30 degrees
            // it gives about 1.993 against 2, a 3.5e-3 shortfall, inside 4e-3.
            expect_relative(air_mass(el, h), 1 / std::sin(el * std::numbers::pi / 180), 4e-3);
        }
        // Negative elevations read as the horizon, and those past 90 as the zenith.
        EXPECT_EQ(air_mass(-3, h), air_mass(0, h));
        EXPECT_EQ(air_mass(95, h), air_mass(90, h));
    }
}

TEST(itu_sky, total_is_the_attenuated_background_plus_the_emission) {
    // 1.12 * 288.15 - 50 = 272.728 K, the atmosphere_k every sky below must carry, whatever its
    // frequency or humidity.
    EXPECT_NEAR(mean_radiating_temperature_k(288.15), 1.12 * 288.15 - 50, 1e-12);
    for (double mhz : {144.0, 10000.0, 22235.0}) {
        for (double rho : {0.0, 7.5, 20.0}) {
            SCOPED_TRACE(testing::Message() << mhz << " MHz " << rho << " g/m3");
            const itu_sky sky = make_itu_sky(mhz, rho);
            // The background is the 2.725 K cosmic term plus the galactic line, unattenuated; the
            // exact equality forbids any other arithmetic.
            EXPECT_EQ(sky.background_k, 2.725 + galactic_temperature_k(mhz));
            EXPECT_NEAR(sky.atmosphere_k, 272.728, 1e-9);
            const gas_zenith z = itu_zenith_attenuation(mhz, rho);
            for (double el : {0.0, 2.0, 5.0, 20.0, 90.0}) {
                SCOPED_TRACE(el);
                // Opacity in nepers: each gas's zenith dB times the air mass for its own height,
                // summed and scaled by ln(10) / 10, about 0.2303.
                const double tau = std::log(10.0) / 10 *
                                   (z.oxygen_db * air_mass(el, z.oxygen_height_km) +
                                    z.water_vapour_db * air_mass(el, z.water_vapour_height_km));
                expect_relative(sky.opacity(el), tau, 1e-12);
                // A single isothermal layer: the background dimmed by e^-tau, plus the layer at
                // 272.728 K emitting (1 - e^-tau) of its temperature.
                const double t = sky.background_k * std::exp(-tau) + 272.728 * (1 - std::exp(-tau));
                expect_relative(sky.temperature_k(el), t, 1e-12);
            }
        }
    }
}

TEST(itu_sky, plausible_against_published_sky_temperatures) {
    const itu_sky x_band = make_itu_sky(10000, default_water_vapour_g_m3);
    const double zenith = x_band.temperature_k(90);
    const double at_5 = x_band.temperature_k(5);
    const double horizon = x_band.temperature_k(0);
    // About 6 K at the zenith at 10 GHz.
    EXPECT_NEAR(zenith, 6, 1);
    // Published horizon values at 10 GHz are near 100 K; a single layer at the atmosphere's mean
    // radiating temperature stays within a factor of two.
    EXPECT_GT(horizon, 50);
    EXPECT_LT(horizon, 200);
    // The sky must brighten from the zenith to 5 degrees to the horizon, because the air mass
    // grows as the elevation falls.
    EXPECT_LT(zenith, at_5);
    EXPECT_LT(at_5, horizon);
    // The water line: the zenith is warmer at 22.235 GHz than at 10 GHz.
    EXPECT_GT(make_itu_sky(22235, default_water_vapour_g_m3).temperature_k(90), 2 * zenith);
    // 144 MHz: hundreds of kelvin, the galaxy's.
    const itu_sky vhf = make_itu_sky(144, default_water_vapour_g_m3);
    EXPECT_GT(vhf.temperature_k(90), 100);
    EXPECT_LT(vhf.temperature_k(90), 1000);
    // At 144 MHz the atmosphere is thin enough that at least 90% of the background still comes
    // through.
    EXPECT_GT(vhf.temperature_k(90), 0.9 * vhf.background_k);
}

TEST(itu_sky, profile_interpolates_within_a_tenth_of_a_kelvin) {
    // Frequencies span the VHF galaxy, the oxygen and water lines and a high band; humidity ranges
    // from dry to very wet.
    for (double mhz : {144.0, 1000.0, 10000.0, 22235.0, 60000.0, 118750.0, 350000.0}) {
        for (double rho : {0.0, 7.5, 30.0}) {
            SCOPED_TRACE(testing::Message() << mhz << " MHz " << rho << " g/m3");
            // The profile pairs elevations with temperatures; the checks require equal sizes, at
            // least 91 points, endpoints 0 and 90 and strictly rising elevations.
            const sky_profile p = itu_sky_profile(mhz, rho);
            ASSERT_EQ(p.elevation_deg.size(), p.t_k.size());
            ASSERT_GE(p.elevation_deg.size(), 91u);
            EXPECT_EQ(p.elevation_deg.front(), 0);
            EXPECT_EQ(p.elevation_deg.back(), 90);
            for (std::size_t k = 1; k < p.elevation_deg.size(); ++k)
                ASSERT_LT(p.elevation_deg[k - 1], p.elevation_deg[k]);
            const itu_sky sky = make_itu_sky(mhz, rho);
            double worst = 0;
            // 9001 probes at steps of 0.01 degree, most of them between samples, compare at() with
            // the exact temperature; the worst error must stay within 0.1 K.
            for (int step = 0; step <= 9000; ++step) {
                const double el = step / 100.0;
                worst = std::max(worst, std::abs(p.at(el) - sky.temperature_k(el)));
            }
            EXPECT_LE(worst, 0.1);
        }
    }
}
