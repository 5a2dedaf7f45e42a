// Patterns on their own grid: the reader for tables of whole steps, the sky and earth
// integrals with boundaries between rows, and the excess of a sky that varies with elevation,
// checked against the calculator's integration, the 1-degree grid and integrals worked out
// independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/grid_integration.h"
#include "analysis/noise_integration.h"
#include "analysis/table_reader.h"
#include "text/number_text.h"

using namespace tervala;

namespace {

constexpr double pi_d = 3.141592653589793;

// A far-field table of the given step with the gain (dBi) of each direction.
std::string table_text(int step, const std::function<double(int theta, int phi)>& gain) {
    std::string text;
    for (int k = 0; k < table_header_lines; ++k)
        text += " header\n";
    char line[64];
    for (int theta = 180; theta >= 0; theta -= step) {
        text += "\nAzimuth Pattern\n Deg  Tot dB\n";
        for (int phi = 0; phi <= 360; phi += step) {
            std::snprintf(line, sizeof line, "%3d%22s%10.2f\n", phi, "", gain(theta, phi));
            text += line;
        }
    }
    return text;
}

// A smooth beam toward the horizon at azimuth 0, a few dB above isotropic.
double beam(int theta, int phi) {
    const double t = theta * pi_d / 180, p = phi * pi_d / 180;
    const double c = std::sin(t) * std::cos(p);
    return c > 0 ? 10 * std::log10(2 * (2 + 1)) + 20 * std::log10(c) : -999.99;
}

// A table's pattern with its grid weights, read by the one table reader.
struct weighted_pattern {
    pattern grid;
    std::vector<double> weight;
};

table_fault read_weighted(const std::string& text, weighted_pattern& p) {
    const table_fault fault = read_table_pattern(text, p.grid).fault;
    if (fault == table_fault::none) grid_weights(p.grid, p.weight);
    return fault;
}

grid_sums sums_of(const weighted_pattern& p, int32_t alpha) {
    return grid_sky_and_earth(p.grid, p.weight, alpha);
}

} // namespace

TEST(grid_integration, reads_tables_of_every_step_and_refuses_others) {
    struct row {
        int step;
        table_fault fault;
    };
    // Whole steps that divide 180, up to 15 degrees; 7 divides nothing, 20 is too coarse.
    const row rows[] = {{1, table_fault::none},           {2, table_fault::none},
                        {3, table_fault::none},           {4, table_fault::none},
                        {5, table_fault::none},           {10, table_fault::none},
                        {15, table_fault::none},          {7, table_fault::not_one_degree},
                        {20, table_fault::not_one_degree}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.step);
        const std::string text = table_text(r.step, beam);
        EXPECT_EQ(table_step(text), r.step);
        pattern grid;
        EXPECT_EQ(read_table_pattern(text, grid).fault, r.fault);
        if (r.fault != table_fault::none) continue;
        EXPECT_EQ(grid.step_deg(), r.step);
        EXPECT_DOUBLE_EQ(grid.gain(360, 180 - r.step),
                         beam(180 - r.step, 360) < -999
                             ? -999.99
                             : std::round(beam(180 - r.step, 360) * 100) / 100);
        if (90 % r.step != 0) {
            // No horizon row: the maximum is the first of the two rows beside the horizon in
            // the table's order, the one below it.
            EXPECT_EQ(grid.max_phi(), 0);
            EXPECT_EQ(grid.max_theta(), 90 + r.step / 2);
            continue;
        }
        // The beam's maximum lies on the horizon at azimuth 0 on every grid that has it.
        EXPECT_EQ(grid.max_phi(), 0);
        EXPECT_EQ(grid.max_theta(), 90);
        EXPECT_FLOAT_EQ(grid.max_gain_db, 7.78f);
        EXPECT_DOUBLE_EQ(grid.gain(0, 90), 7.78);
        EXPECT_DOUBLE_EQ(grid.gain(180, 90), -999.99);
    }
    // Cut short, one block too few, a wrong last line.
    std::string text = table_text(5, beam);
    pattern grid;
    EXPECT_EQ(read_table_pattern(text.substr(0, text.size() - 40), grid).fault,
              table_fault::ends_in_blocks);
    std::string wrong_last = text;
    wrong_last.replace(wrong_last.rfind("360"), 3, "355");
    EXPECT_EQ(read_table_pattern(wrong_last, grid).fault, table_fault::last_line_wrong);
    EXPECT_EQ(read_table_pattern(text.substr(0, 60), grid).fault, table_fault::too_short);
}

TEST(grid_integration, one_degree_sums_follow_the_calculators_integration) {
    const std::string text = table_text(1, beam);
    weighted_pattern grid;
    ASSERT_EQ(read_weighted(text, grid), table_fault::none);
    std::vector<double> gains(cell_array_size), weights(cell_array_size),
        columns(column_array_size), sky(tilt_array_size), earth(tilt_array_size);
    far_field table{gains, weights};
    ASSERT_EQ(load_table_bytes(text, table).fault, table_fault::none);
    integration_arrays arrays{columns, sky, earth};
    for (int alpha = 0; alpha <= 90; alpha += 5) {
        SCOPED_TRACE(alpha);
        sky_and_earth(weights, arrays, alpha);
        const grid_sums sums = sums_of(grid, alpha);
        // The calculator's trapezoids against the cubic between rows: alike to far below what
        // moves a printed figure.
        EXPECT_NEAR(sums.sky, sky[alpha], 5e-5 * (sky[alpha] + earth[alpha]));
        EXPECT_NEAR(sums.earth, earth[alpha], 5e-5 * (sky[alpha] + earth[alpha]));
    }
}

TEST(grid_integration, coarse_sums_follow_the_one_degree_sums_and_split_the_sphere_at_any_tilt) {
    weighted_pattern fine;
    ASSERT_EQ(read_weighted(table_text(1, beam), fine), table_fault::none);
    for (int step : {2, 3, 5}) {
        weighted_pattern grid;
        ASSERT_EQ(read_weighted(table_text(step, beam), grid), table_fault::none);
        const grid_sums level = sums_of(grid, 0);
        const double total = level.sky + level.earth;
        for (int alpha = 0; alpha <= 90; alpha += 5) {
            SCOPED_TRACE("step " + std::to_string(step) + ", alpha " + std::to_string(alpha));
            const grid_sums coarse = sums_of(grid, alpha);
            const grid_sums reference = sums_of(fine, alpha);
            // Boundaries between two rows (95 on the 2 and 3 degree grids) split a cell: sky and
            // earth still add up to the whole sphere.
            EXPECT_NEAR(coarse.sky + coarse.earth, total, 1e-12 * total);
            // A coarser step stays within a few hundredths of a percent.
            EXPECT_NEAR(coarse.sky, reference.sky, 3e-4 * total);
            EXPECT_NEAR(coarse.earth, reference.earth, 3e-4 * total);
        }
    }
}

TEST(grid_integration, all_tilts_at_once_give_each_tilt_s_sums_bit_for_bit) {
    struct grid_case {
        int32_t intervals;
        bool over_ground;
    };
    // Fractional steps (0.9, 2.5 degrees), one without a column at azimuth 90 (4 degrees), and
    // a hemisphere.
    for (const grid_case c : {grid_case{200, false}, grid_case{72, true}, grid_case{45, false}}) {
        SCOPED_TRACE("intervals " + std::to_string(c.intervals));
        weighted_pattern p;
        p.grid.begin_grid(c.intervals);
        p.grid.hemisphere = c.over_ground;
        for (int32_t j = 0; j < p.grid.phi_nodes(); ++j)
            for (int32_t i = 0; i < p.grid.theta_nodes(); ++i) {
                const double t = p.grid.angle_of(i) * pi_d / 180,
                             f = p.grid.angle_of(j) * pi_d / 180;
                p.grid.gain_at(j, i) = c.over_ground && 2 * i > c.intervals
                                           ? -999.99
                                           : 4 * std::cos(t) + std::sin(f) + 0.5 * std::cos(3 * f);
            }
        grid_weights(p.grid, p.weight);
        const std::vector<grid_sums> all = classic_sky_and_earth(p.grid, p.weight, 5, 90);
        ASSERT_EQ(all.size(), 19u);
        for (int32_t alpha = 0; alpha <= 90; alpha += 5) {
            const grid_sums one = sums_of(p, alpha);
            EXPECT_EQ(all[static_cast<std::size_t>(alpha / 5)].sky, one.sky) << alpha;
            EXPECT_EQ(all[static_cast<std::size_t>(alpha / 5)].earth, one.earth) << alpha;
        }
    }
}

namespace {

// What a varying sky adds to the sky integral times T(0) at each tilt 0, 5, ..., 90, from the
// sky temperature seen.
std::vector<double> sky_excess(const weighted_pattern& p, const sky_profile& sky) {
    const std::vector<double> seen = grid_sky_seen(p.grid, p.weight, 5, 90, sky);
    const std::vector<grid_sums> sums = classic_sky_and_earth(p.grid, p.weight, 5, 90);
    std::vector<double> excess;
    for (std::size_t k = 0; k < seen.size(); ++k)
        excess.push_back((seen[k] - sky.at(0)) * sums[k].sky);
    return excess;
}

} // namespace

TEST(grid_integration, sky_excess_counts_each_direction_at_its_true_elevation) {
    // An isotropic pattern under a sky linear in elevation: the integral over the stepped tilt's
    // sky (theta below 90 + alpha on the azimuths 0..90 and 270..360, below 90 - alpha on the
    // others) of (T(e) - T(0)) sin(theta), e the direction's elevation above the horizon tilted
    // by alpha (sin e = cos theta cos alpha + sin theta cos phi sin alpha, 0 where negative),
    // summed here by fine midpoints.
    sky_profile sky;
    ASSERT_TRUE(read_sky_table("0 300\n90 30\n", highest_temperature_k, sky).ok);
    auto model = [](int alpha) {
        constexpr int theta_parts = 1800, phi_parts = 720;
        const double a = alpha * pi_d / 180, d_theta = pi_d / theta_parts;
        double sum = 0;
        for (int m = 0; m < phi_parts; ++m) {
            const double phi = (m + 0.5) * 2 * pi_d / phi_parts;
            const bool lowered = std::cos(phi) > 0;
            const double boundary = (lowered ? 90 + alpha : 90 - alpha) * pi_d / 180;
            for (int k = 0; k < theta_parts; ++k) {
                const double theta = (k + 0.5) * d_theta;
                if (theta >= boundary) break;
                const double sine =
                    std::cos(theta) * std::cos(a) + std::sin(theta) * std::cos(phi) * std::sin(a);
                const double elevation = std::asin(std::max(0.0, sine)) * 180 / pi_d;
                sum += (-270 * elevation / 90) * std::sin(theta);
            }
        }
        return sum * d_theta * 2 * pi_d / phi_parts;
    };
    std::vector<double> expected;
    for (int alpha = 0; alpha <= 90; alpha += 5)
        expected.push_back(model(alpha));
    for (int step : {1, 2, 3, 5}) {
        weighted_pattern grid;
        ASSERT_EQ(read_weighted(table_text(step, [](int, int) { return 0.0; }), grid),
                  table_fault::none);
        const std::vector<double> excess = sky_excess(grid, sky);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(step) + ", alpha " + std::to_string(5 * k));
            EXPECT_NEAR(excess[k], expected[k], 1e-3 * std::fabs(expected[k]));
        }
    }
    // A pattern with some shape: its coarse grids follow its 1-degree grid.
    auto shaped = [](int theta, int phi) {
        return 3 * std::cos(theta * pi_d / 90) + std::sin(phi * pi_d / 60);
    };
    ASSERT_TRUE(read_sky_table("0 300\n5 120\n30 20\n90 4\n", highest_temperature_k, sky).ok);
    weighted_pattern fine;
    ASSERT_EQ(read_weighted(table_text(1, shaped), fine), table_fault::none);
    const std::vector<double> reference = sky_excess(fine, sky);
    for (int step : {2, 3, 5}) {
        weighted_pattern grid;
        ASSERT_EQ(read_weighted(table_text(step, shaped), grid), table_fault::none);
        const std::vector<double> excess = sky_excess(grid, sky);
        for (std::size_t k = 0; k < reference.size(); k += 3) {
            SCOPED_TRACE("step " + std::to_string(step) + ", alpha " + std::to_string(5 * k));
            EXPECT_NEAR(excess[k], reference[k], 0.01 * std::fabs(reference[k]));
        }
    }
    // A sky of one temperature adds nothing at all.
    sky_profile constant;
    ASSERT_TRUE(read_sky_table("0 50\n40 50\n90 50\n", highest_temperature_k, constant).ok);
    for (const double excess : sky_excess(fine, constant))
        EXPECT_EQ(excess, 0);
}

TEST(grid_integration,
     the_rotated_tilt_follows_analytic_patterns_on_grids_of_a_quarter_to_six_degrees) {
    // Two patterns with main beams at least 4 steps of the coarsest grid wide: a cos^6 lobe
    // toward the horizon at azimuth 0, and a Gaussian beam (sigma 15 degrees) toward theta 60,
    // phi 30 over a floor 20 dB down. The model is a midpoint sum over 0.1 x 0.25 degree cells
    // of the analytic gain, each cell above or below the horizon rotated by alpha toward
    // azimuth 0; T_sky 10 K, T_earth 290 K.
    using gain_of = double (*)(double theta, double phi);
    const gain_of patterns[] = {
        [](double t, double f) { return std::pow(std::max(std::sin(t) * std::cos(f), 0.0), 6); },
        [](double t, double f) {
            const double t0 = pi_d / 3, f0 = pi_d / 6;
            const double c =
                std::cos(t) * std::cos(t0) + std::sin(t) * std::sin(t0) * std::cos(f - f0);
            const double angle = std::acos(std::clamp(c, -1.0, 1.0)), sigma = 15 * pi_d / 180;
            return std::exp(-angle * angle / (2 * sigma * sigma)) + 0.01;
        },
    };
    constexpr double t_sky = 10, t_earth = 290;
    constexpr int theta_cells = 1800, phi_cells = 1440;
    for (const gain_of gain : patterns) {
        std::vector<double> cell(static_cast<std::size_t>(theta_cells) * phi_cells);
        std::vector<double> cos_t(theta_cells), sin_t(theta_cells), cos_f(phi_cells);
        for (int k = 0; k < theta_cells; ++k) {
            const double t = (k + 0.5) * pi_d / theta_cells;
            cos_t[static_cast<std::size_t>(k)] = std::cos(t);
            sin_t[static_cast<std::size_t>(k)] = std::sin(t);
            for (int m = 0; m < phi_cells; ++m)
                cell[static_cast<std::size_t>(k) * phi_cells + m] =
                    gain(t, (m + 0.5) * 2 * pi_d / phi_cells) * std::sin(t);
        }
        for (int m = 0; m < phi_cells; ++m)
            cos_f[static_cast<std::size_t>(m)] = std::cos((m + 0.5) * 2 * pi_d / phi_cells);
        std::vector<double> model;
        for (int alpha = 0; alpha <= 90; alpha += 5) {
            const double ca = std::cos(alpha * pi_d / 180), sa = std::sin(alpha * pi_d / 180);
            double above = 0, below = 0;
            for (std::size_t k = 0; k < cos_t.size(); ++k)
                for (std::size_t m = 0; m < cos_f.size(); ++m) {
                    const double g = cell[k * phi_cells + m];
                    (cos_t[k] * ca + sin_t[k] * cos_f[m] * sa > 0 ? above : below) += g;
                }
            model.push_back((above * t_sky + below * t_earth) / (above + below));
        }
        for (const int32_t intervals : {720, 360, 180, 90, 60, 45, 36, 30}) {
            SCOPED_TRACE("step " + shortest_text(180.0 / intervals));
            weighted_pattern p;
            p.grid.begin_grid(intervals);
            for (int32_t j = 0; j < p.grid.phi_nodes(); ++j)
                for (int32_t i = 0; i < p.grid.theta_nodes(); ++i)
                    p.grid.gain_at(j, i) =
                        10 * std::log10(std::max(gain(p.grid.angle_of(i) * pi_d / 180,
                                                      p.grid.angle_of(j) * pi_d / 180),
                                                 1e-30));
            grid_weights(p.grid, p.weight);
            const std::vector<rotated_sums> sums =
                rotated_sky_and_earth(p.grid, p.weight, 5, 90, 0, nullptr);
            for (std::size_t k = 0; k < sums.size(); ++k) {
                const double t =
                    (sums[k].sky * t_sky + sums[k].earth * t_earth) / (sums[k].sky + sums[k].earth);
                EXPECT_NEAR(t, model[k], 0.05) << "alpha " << 5 * k;
            }
        }
    }
}
