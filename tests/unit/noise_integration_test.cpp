// The integration of a table against the noise sphere: regions, tilts, the efficiency and the
// figure of merit, with sums rounded as stored.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "analysis/far_field.h"
#include "analysis/noise_integration.h"

using namespace tervala;

namespace {

struct integration_fixture {
    std::vector<double> weights = std::vector<double>(cell_array_size);
    std::vector<double> columns = std::vector<double>(column_array_size);
    std::vector<double> sky = std::vector<double>(tilt_array_size);
    std::vector<double> earth = std::vector<double>(tilt_array_size);
    integration_arrays arrays{columns, sky, earth};

    template <class F> void fill(F weight_of) {
        for (int phi = 0; phi <= 360; ++phi)
            for (int theta = 0; theta <= 180; ++theta)
                weights[cell_index(phi, theta)] = weight_of(theta, phi);
    }
    double region(int phi_from, int phi_to, int theta_from, int theta_to) {
        return region_integral(weights, columns, phi_from, phi_to, theta_from, theta_to);
    }
};

} // namespace

TEST(region_integral, trapezoid_with_half_weight_bounds_and_single_rows_counted_once) {
    integration_fixture f;
    f.fill([](int, int) { return 1.0; });
    struct row {
        int phi_from, phi_to, theta_from, theta_to;
        double expected;
    };
    const row rows[] = {
        {0, 4, 0, 4, 16},      // 4 x 4 degrees
        {0, 2, 5, 5, 2},       // one row: each column counts it once
        {90, 270, 0, 0, 180},  // the sky over phi 90..270 at alpha = 90
        {0, 90, 180, 180, 90}, // the earth over phi 0..90 at alpha = 90
        {7, 7, 0, 180, 180},   // one column: both bounds of the azimuth sum, counted once
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.phi_from << ".." << r.phi_to << " x " << r.theta_from
                                        << ".." << r.theta_to);
        EXPECT_EQ(f.region(r.phi_from, r.phi_to, r.theta_from, r.theta_to), r.expected);
    }
    EXPECT_EQ(f.columns[7], 180); // the per-azimuth sums of the last region stay behind
}

TEST(region_integral, sums_are_rounded_to_double_after_every_addition) {
    integration_fixture f;
    // 1 followed by many tiny weights: each tiny addition is lost in double, although the
    // extended-precision sum of all of them would not be.
    f.fill([](int theta, int) { return theta == 1 ? 1.0 : 1e-17; });
    double column = f.region(0, 0, 0, 180);
    EXPECT_EQ(column, 1.0);
}

TEST(noise_sphere, isotropic_table_sphere_sum_and_lossless_efficiency) {
    integration_fixture f;
    f.fill([](int theta, int) { return cell_weight_of(0, theta); });
    sky_and_earth(f.weights, f.arrays, 0);
    double total = f.sky[0] + f.earth[0];
    EXPECT_NEAR(total, 12.56605, 5e-6);
    EXPECT_NEAR(f.sky[0], f.earth[0], 1e-12); // the horizon splits an isotropic sphere evenly

    efficiency e = compute_efficiency(f.sky[0], f.earth[0]);
    EXPECT_NEAR(e.average_gain, 0.99997, 1e-5);
    EXPECT_TRUE(e.lossless);
    EXPECT_EQ(e.t_loss, 0);
    EXPECT_FALSE(e.log_failed);
    EXPECT_NEAR(e.average_gain_db, 10 * std::log10(e.average_gain), 1e-12);

    for (int alpha = 0; alpha <= 90; alpha += 5) {
        SCOPED_TRACE(alpha);
        sky_and_earth(f.weights, f.arrays, alpha);
        // The boundary row and the columns 90 and 270 are shared at half weight: the sphere is
        // covered exactly once at every tilt.
        EXPECT_NEAR(f.sky[alpha] + f.earth[alpha], total, 1e-12);
        tilt_values v = compute_tilt(f.sky[alpha], f.earth[alpha], 100, 100, e, 0);
        EXPECT_NEAR(v.t_pattern, 100, 1e-9);
        EXPECT_EQ(v.t_total, v.t_pattern);
        EXPECT_NEAR(v.g_over_t, -20, 1e-9);
    }
}

TEST(noise_sphere, tilt_moves_sky_share_towards_azimuth_0) {
    integration_fixture f;
    // Gain only around phi = 0 just below the horizon: tilting lowers the boundary there, so that
    // part of the pattern moves from earth to sky.
    f.fill([](int theta, int phi) {
        bool lobe = theta > 90 && theta < 100 && (phi < 10 || phi > 350);
        return cell_weight_of(lobe ? 20 : -30, theta);
    });
    sky_and_earth(f.weights, f.arrays, 0);
    sky_and_earth(f.weights, f.arrays, 30);
    EXPECT_GT(f.sky[30], 5 * f.sky[0]);
    EXPECT_LT(f.earth[30], f.earth[0]);
}

TEST(efficiency, threshold_is_compared_in_single_precision) {
    const float four_pi = static_cast<float>(4 * 3.141592653589793);
    // Walk the single sky sums near 0.999 x 4 pi until the average gain rounds to the single
    // values 0.999 (not above the threshold) and the next one up (above it).
    const float targets[] = {0.999f, std::nextafter(0.999f, 1.0f)};
    for (float target : targets) {
        SCOPED_TRACE(target);
        bool found = false;
        for (float sky = 0.9985f * four_pi; sky < 0.9995f * four_pi && !found;
             sky = std::nextafter(sky, 20.0f)) {
            efficiency e = compute_efficiency(sky, 0);
            if (static_cast<float>(e.average_gain) != target) continue;
            found = true;
            EXPECT_EQ(e.lossless, target != 0.999f);
            double expected_loss = e.lossless ? 0 : (1 / e.average_gain - 1) * 290;
            EXPECT_NEAR(e.t_loss, expected_loss, 1e-9);
            if (!e.lossless) {
                EXPECT_NEAR(e.t_loss, 0.29029, 1e-5);
            }
        }
        EXPECT_TRUE(found);
    }
    efficiency none = compute_efficiency(0, 0);
    EXPECT_TRUE(none.log_failed);
    // A sum too small for single precision is an average gain of 0 as well.
    EXPECT_TRUE(compute_efficiency(1e-60, 1e-60).log_failed);
}

TEST(tilt_values, loss_adds_290_kelvin_through_the_efficiency_and_zero_kelvin_fails) {
    efficiency lossy = compute_efficiency(0.5 * 4 * 3.141592653589793, 0);
    tilt_values v = compute_tilt(1, 3, 40, 200, lossy, 10);
    EXPECT_DOUBLE_EQ(v.t_pattern, (40 + 3 * 200) / 4.0);
    EXPECT_NEAR(lossy.average_gain, 0.5, 1e-7);
    EXPECT_NEAR(v.t_total, (v.t_pattern - 290) * lossy.average_gain + 290, 1e-9);
    EXPECT_NEAR(v.g_over_t, 10 - 10 * std::log10(v.t_total), 1e-9);
    EXPECT_FALSE(v.log_failed);

    efficiency lossless = compute_efficiency(4 * 3.141592653589793, 0);
    EXPECT_TRUE(compute_tilt(1, 1, 0, 0, lossless, 0).log_failed);
    EXPECT_FALSE(compute_tilt(1, 1, 0, 0, lossy, 0).log_failed); // the loss alone is 145 K
}

TEST(all_tilts, every_tilt_bit_for_bit_as_integrated_alone) {
    // Weights whose sums round differently in every order: a realistic lobe, values spread over
    // sixty decades with both signs, and a field where a few large cells swamp the rest.
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> decades(-30, 30), unit(0, 1);
    struct field {
        const char* name;
        std::function<double(int, int)> weight;
    };
    const field fields[] = {
        {"lobe",
         [](int theta, int phi) {
             return cell_weight_of(theta < 60 ? 12 - 0.01 * phi : -25.5, theta);
         }},
        {"wide",
         [&](int, int) { return (unit(random) < 0.5 ? -1 : 1) * std::pow(10, decades(random)); }},
        {"spikes",
         [&](int theta, int phi) { return (theta * 7 + phi) % 97 == 0 ? 1e16 : unit(random); }},
    };
    for (const field& w : fields) {
        SCOPED_TRACE(w.name);
        integration_fixture f;
        f.fill(w.weight);
        std::vector<double> sky(tilt_array_size, -1), earth(tilt_array_size, -1);
        integration_arrays all{f.columns, sky, earth};
        sky_and_earth_all_tilts(f.weights, all);
        for (int alpha = 0; alpha <= 90; alpha += 5) {
            SCOPED_TRACE(alpha);
            sky_and_earth(f.weights, f.arrays, alpha);
            EXPECT_EQ(std::bit_cast<uint64_t>(sky[alpha]), std::bit_cast<uint64_t>(f.sky[alpha]));
            EXPECT_EQ(std::bit_cast<uint64_t>(earth[alpha]),
                      std::bit_cast<uint64_t>(f.earth[alpha]));
        }
        EXPECT_EQ(sky[1], -1); // only the tilts' own entries are written
    }
}
