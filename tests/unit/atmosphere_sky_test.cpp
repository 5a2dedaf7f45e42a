// The line-by-line atmosphere against the ITU-R's published validation examples, against an
// independent line-by-line computation in Python (atmosphere_reference.py), and against
// P.618's rain method worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <utility>

#include "analysis/atmosphere_sky.h"
#include "analysis/cloud_attenuation.h"
#include "analysis/gas_attenuation.h"
#include "analysis/rain_attenuation.h"

using namespace tervala;

namespace {

constexpr double degree = std::numbers::pi / 180;

// Within half a unit of the last printed digit (six decimals), and a hair for the sum's order.
constexpr double printed_half_unit = 0.5e-6 + 1e-9;

// The elevation's index in the model's profile.
std::size_t index_of(const atmosphere_sky_model& m, double elevation) {
    const auto e = m.elevations_deg();
    for (std::size_t i = 0; i < e.size(); ++i)
        if (e[i] == elevation) return i;
    ADD_FAILURE() << "no elevation " << elevation << " in the profile";
    return 0;
}

// (frequency MHz, elevation) -> (sky K, atmosphere's share K) from the Python reference.
std::map<std::pair<double, double>, std::pair<double, double>>
python_reference(const std::string& mhz, const std::string& elevations) {
    std::map<std::pair<double, double>, std::pair<double, double>> out;
#if defined(_WIN32)
    // Windows runs the same bits (portable_math); the reference runs with Linux's python3.
    (void)mhz;
    (void)elevations;
    return out;
#else
    const std::string script = TERVALA_TEST_DATA_DIR "/../unit/atmosphere_reference.py";
    const std::string command = "/usr/bin/python3 " + script + " " + mhz + " " + elevations;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    double f = 0, el = 0, t = 0, share = 0;
    while (std::fscanf(pipe, "%lf %lf %lf %lf", &f, &el, &t, &share) == 4)
        out[{f, el}] = {t, share};
    EXPECT_EQ(pclose(pipe), 0) << command << " failed (python3 with numpy is needed)";
    return out;
#endif
}

sky_conditions global_reference() {
    sky_conditions c;
    c.air.water_vapour_g_m3 = 7.5;
    return c;
}

} // namespace

// ITU-R's validation examples (Study Group 3, "CG-3M3J-13-ValEx-Rev5_1", as reproduced in the
// ITU-Rpy repository's docs/validation tables), to their printed six decimals.
TEST(atmosphere_sky, reproduces_the_itu_validation_examples) {
    // P.676-13 Annex 1: gamma_o and gamma_w, dB/km, at a dry-air pressure of 1013.25 hPa, 288.15 K
    // and 7.5 g/m^3 (the examples' pressure is the dry air's: ours is the total).
    struct gas_row {
        double f_ghz, oxygen, water;
    };
    constexpr gas_row gas_rows[] = {
        {1, 0.005389, 0.000051},    {4, 0.007259, 0.000830},    {10, 0.008224, 0.005974},
        {15, 0.009619, 0.019439},   {22, 0.013130, 0.174207},   {23, 0.013847, 0.180442},
        {30, 0.021450, 0.072375},   {40, 0.052117, 0.078969},   {50, 0.277269, 0.111159},
        {52, 0.618430, 0.119049},   {54, 2.211542, 0.127362},   {55, 4.193282, 0.131674},
        {56, 7.055044, 0.136092},   {57, 10.065238, 0.140614},  {58, 12.353147, 0.145243},
        {59, 13.635296, 0.149984},  {60, 14.623475, 0.154842},  {61, 15.007159, 0.159827},
        {62, 13.996211, 0.164956},  {63, 10.831088, 0.170255},  {64, 6.844589, 0.175765},
        {65, 3.808804, 0.181535},   {66, 1.966618, 0.187578},   {68, 0.605466, 0.199555},
        {70, 0.304105, 0.209888},   {80, 0.072307, 0.270060},   {100, 0.033625, 0.424434},
        {118, 1.134866, 0.605922},  {119, 1.306379, 0.617993},  {120, 0.886109, 0.629861},
        {150, 0.014347, 1.109218},  {183, 0.012734, 27.665008}, {200, 0.013724, 2.874824},
        {250, 0.018754, 3.077990},  {300, 0.025760, 5.221329},  {321, 0.029342, 17.779900},
        {325, 0.030099, 37.862111}, {340, 0.033403, 9.228131},  {350, 0.036806, 10.122673},
    };
    const double e = 7.5 * 288.15 / 216.7;
    for (const gas_row& r : gas_rows) {
        SCOPED_TRACE(r.f_ghz);
        const gas_specific_attenuation g =
            line_by_line_attenuation(r.f_ghz, {1013.25 + e, 288.15, 7.5});
        EXPECT_NEAR(g.oxygen_db_km, r.oxygen, printed_half_unit);
        EXPECT_NEAR(g.water_vapour_db_km, r.water, printed_half_unit);
    }

    // P.838-3: gamma_R, dB/km, by elevation, frequency, rate and polarisation tilt.
    struct rain_row {
        double elevation, f_ghz, rate, tau, gamma;
    };
    constexpr rain_row rain_rows[] = {
        {31.076991, 14.25, 26.480520, 0, 1.581308},  {40.232036, 14.25, 33.936232, 0, 2.061732},
        {46.359693, 14.25, 27.135868, 0, 1.592084},  {31.076991, 29, 26.480520, 0, 5.021802},
        {40.232036, 29, 33.936232, 0, 6.278460},     {46.359693, 29, 27.135868, 0, 5.031355},
        {22.278335, 14.25, 50.639304, 0, 3.321396},  {52.678985, 14.25, 78.299499, 0, 5.115035},
        {22.278335, 29, 50.639304, 0, 9.424302},     {52.678985, 29, 78.299499, 0, 13.592901},
        {48.241171, 14.25, 63.626681, 90, 3.729013}, {85.804596, 14.25, 99.135590, 90, 6.340646},
        {20.143358, 14.25, 42.910072, 90, 2.350323}, {48.241171, 29, 63.626681, 90, 10.286992},
        {85.804596, 29, 99.135590, 90, 16.318369},   {20.143358, 29, 42.910072, 90, 6.833646},
    };
    for (const rain_row& r : rain_rows) {
        SCOPED_TRACE(testing::Message() << r.f_ghz << " GHz " << r.elevation << " deg");
        EXPECT_NEAR(rain_specific_attenuation(r.f_ghz, r.rate, r.elevation, r.tau), r.gamma,
                    printed_half_unit);
    }

    // P.840-8: the cloud attenuation A = L K_l(f, 273.15 K) / sin(elevation), with the columnar
    // liquid L (kg/m^2) the examples give for the same site and probability. Both are printed to
    // six decimals, so A holds within half a unit plus L's half unit carried through.
    struct cloud_row {
        double f_ghz, elevation, liquid, attenuation;
    };
    constexpr cloud_row cloud_rows[] = {
        {14.25, 31.076991, 1.263286, 0.455170}, {29, 31.076991, 1.263286, 1.772469},
        {14.25, 40.232036, 0.914672, 0.263385}, {29, 40.232036, 0.914672, 1.025643},
        {14.25, 22.278335, 2.463236, 1.208442}, {29, 22.278335, 2.463236, 4.705774},
        {14.25, 52.678985, 3.253664, 0.760938}, {29, 52.678985, 3.253664, 2.963156},
    };
    for (const cloud_row& r : cloud_rows) {
        SCOPED_TRACE(testing::Message() << r.f_ghz << " GHz " << r.elevation << " deg");
        const double k =
            cloud_specific_attenuation_coefficient(r.f_ghz, cloud_liquid_temperature_k);
        EXPECT_NEAR(r.liquid * k / std::sin(r.elevation * degree), r.attenuation,
                    printed_half_unit * (1 + r.attenuation / r.liquid));
    }
}

// The sky of the mean annual global reference atmosphere (7.5 g/m^3 at sea level) within 3 % or
// 1 K of the Python computation; opaque horizons reach the surface air's noise temperature.
TEST(atmosphere_sky, matches_an_independent_line_by_line_sky) {
#if defined(_WIN32)
    GTEST_SKIP() << "the Python reference runs on Linux";
#endif
    const atmosphere_sky_model model(global_reference());
    const double frequencies[] = {1300, 5800, 10400, 22235, 47000, 60000, 76000, 100000};
    const double elevations[] = {0, 1, 2, 5, 10, 30, 90};
    const auto reference =
        python_reference("1300,5800,10400,22235,47000,60000,76000,100000", "0,1,2,5,10,30,90");
    for (double f : frequencies) {
        const sky_at_elevations sky = model.sky(f);
        for (double el : elevations) {
            SCOPED_TRACE(testing::Message() << f << " MHz at " << el << " deg");
            const auto it = reference.find({f, el});
            ASSERT_NE(it, reference.end());
            const double expected = it->second.first;
            EXPECT_NEAR(sky.clear_k[index_of(model, el)], expected, std::max(1.0, 0.03 * expected));
        }
    }
    // 60 GHz at the horizon: the air at the ground, 288.15 K, as a noise temperature.
    EXPECT_NEAR(model.sky(60000).clear_k[0], noise_temperature_k(288.15, 60000), 0.5);
}

// Below the recommendation's 1 GHz the same equations at the real frequency: the atmosphere's
// own share of the horizon sky within 10 % of the Python computation.
TEST(atmosphere_sky, horizon_share_below_a_gigahertz) {
#if defined(_WIN32)
    GTEST_SKIP() << "the Python reference runs on Linux";
#endif
    const atmosphere_sky_model model(global_reference());
    const auto reference = python_reference("144,432", "0");
    for (double f : {144.0, 432.0}) {
        SCOPED_TRACE(f);
        const sky_at_elevations sky = model.sky(f);
        const double share = sky.clear_k[0] - sky.background_k * sky.clear_transmission[0];
        const auto it = reference.find({f, 0.0});
        ASSERT_NE(it, reference.end());
        EXPECT_GT(share, 1); // a share worth comparing
        EXPECT_NEAR(share, it->second.second, 0.1 * it->second.second);
    }
}

// 12 GHz, R_0.01 = 25 mm/h, 30 degrees, circular polarisation, sea level, latitude 36 degrees
// and above: the sky that the rain adds, against P.618-13 § 2.2.1.1 worked here step by step
// and its noise through one mean radiating temperature (P.618-13 § 3).
TEST(atmosphere_sky, rain_adds_what_the_p618_method_gives) {
    sky_conditions c = global_reference();
    c.rain.rain_rate_mm_h = 25;
    const atmosphere_sky_model model(c);
    // The rain height: 0.36 km over the 0 degree C isotherm, 288.15 - 6.5 h' = 273.15 in
    // geopotential km, h = 6356.766 h' / (6356.766 - h').
    const double hp = 15 / 6.5;
    const double h_r = 6356.766 * hp / (6356.766 - hp) + 0.36;
    EXPECT_NEAR(model.rain_height_km(), h_r, 1e-6);

    // P.838-3's own values at 12 GHz: k_H 0.02386, alpha_H 1.1825, k_V 0.02455, alpha_V 1.1216;
    // circular (tau = 45 degrees) leaves the mean.
    const double k = (0.02386 + 0.02455) / 2;
    const double alpha = (0.02386 * 1.1825 + 0.02455 * 1.1216) / (2 * k);
    const double gamma = k * std::pow(25.0, alpha);
    const double el = 30 * degree;
    const double ls = h_r / std::sin(el);
    const double lg = ls * std::cos(el);
    const double r001 =
        1 / (1 + 0.78 * std::sqrt(lg * gamma / 12) - 0.38 * (1 - std::exp(-2 * lg)));
    const double zeta = std::atan(h_r / (lg * r001)) / degree;
    const double lr = zeta > 30 ? lg * r001 / std::cos(el) : h_r / std::sin(el);
    const double v001 =
        1 / (1 + std::sqrt(std::sin(el)) *
                     (31 * (1 - std::exp(-30.0)) * std::sqrt(lr * gamma) / 144 - 0.45));
    const double a001 = gamma * lr * v001;
    EXPECT_NEAR(a001, 4.71, 0.01);
    // From the product's own fit of k and alpha: the four digits of the values above leave
    // about 1e-4 dB.
    EXPECT_NEAR(
        rain_attenuation_001(12, 25, 30, circular_polarisation_tau_deg, 0, h_r, 36).attenuation_db,
        a001, 1e-3);

    // Through a mean radiating temperature T_mr = 37.34 + 0.81 T_s, the rain in front of the
    // clear sky T_c: T = T_mr (1 - 10^(-A/10)) + T_c 10^(-A/10).
    const sky_at_elevations sky = model.sky(12000);
    const std::size_t i = index_of(model, 30);
    const double t_clear = sky.clear_k[i];
    const double t_mr = 37.34 + 0.81 * 288.15;
    const double through = std::pow(10.0, -a001 / 10);
    const double added_by_hand = (t_mr - t_clear) * (1 - through);
    // The model's rain emits at each layer's own temperature, warmer than T_mr near the ground.
    EXPECT_NEAR(sky.rain_k[i] - t_clear, added_by_hand, 0.05 * added_by_hand);
}

// Rain and cloud only ever add; the site's own air sets the opaque horizon; the frequencies
// end at 10 MHz and 1 000 GHz.
TEST(atmosphere_sky, conditions_and_limits) {
    sky_conditions c = global_reference();
    c.rain.cloud_liquid_kg_m2 = 1;
    c.air.site_height_km = 1;
    c.air.surface_temperature_k = 300;
    c.air.surface_pressure_hpa = 900;
    const atmosphere_sky_model model(c);
    EXPECT_DOUBLE_EQ(model.layers().front().bottom_km, 1);
    const sky_at_elevations sky = model.sky(30000);
    for (std::size_t i = 0; i < sky.clear_k.size(); ++i)
        EXPECT_GT(sky.rain_k[i], sky.clear_k[i]);
    // The first layer's air is the surface's, 5 cm up.
    EXPECT_NEAR(model.layers().front().air.temperature_k, 300, 0.01);
    EXPECT_NEAR(model.layers().front().air.pressure_hpa, 900, 0.05);
    EXPECT_NEAR(model.sky(60000).clear_k[0], noise_temperature_k(300, 60000), 0.5);

    struct limit {
        double mhz;
        bool ok;
    };
    constexpr limit limits[] = {{9.999, false}, {10, true}, {1e6, true}, {1.000001e6, false}};
    for (const limit& l : limits)
        EXPECT_EQ(atmosphere_frequency_ok(l.mhz), l.ok) << l.mhz;
}
