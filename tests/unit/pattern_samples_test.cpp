// Samples placed on the grid their angles lie on: one table of grids, ranges and faults, each row
// a set of samples made here and what the placing must give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "analysis/pattern_samples.h"

using namespace tervala;

namespace {

// A value that tells every direction apart (at a pole every azimuth is one direction).
double value_of(double theta, double phi) {
    return theta * 1000 + (theta == 0 || theta == 180 ? 0 : phi);
}

struct grid_case {
    const char* name;
    double step;
    double theta_last, phi_last; // the samples cover theta 0..theta_last, phi 0..phi_last
    grid_rules rules;
    std::function<void(pattern_samples&)> edit; // more samples after the grid's
    grid_fault fault;
    int32_t intervals;      // of the placed pattern, when there is no fault
    const char* detail;     // a part of the fault's text
    std::size_t sample = 0; // the sample at fault, for a direction given twice
    const char* note = "";  // a part of the placed pattern's note; "" for none
};

void add_grid(pattern_samples& s, double step, double theta_last, double phi_last) {
    for (double theta = 0; theta <= theta_last + 1e-9; theta += step)
        for (double phi = 0; phi <= phi_last + 1e-9; phi += step)
            s.add(theta, phi, value_of(theta, phi));
}

// The grid again, its angles as single-precision radians turned into degrees in single
// precision (as a solver that keeps its mesh in floats gives them): off the nodes by up to
// 3e-5 degrees, so that neighbours lie 0.49997 degrees apart on a half-degree grid.
std::function<void(pattern_samples&)> single_radians(double step) {
    return [step](pattern_samples& s) {
        constexpr double pi = 3.141592653589793;
        auto through_float = [](double a) {
            const auto radians = static_cast<float>(a * pi / 180);
            return static_cast<double>(radians * static_cast<float>(180 / pi));
        };
        s.clear();
        for (int i = 0; i * step <= 180; ++i)
            for (int j = 0; j * step <= 360; ++j)
                s.add(through_float(i * step), through_float(j * step),
                      value_of(i * step, j * step));
    };
}

// The grid of `step` in another layout: theta from 0 to 180, then (with `negative_theta`) from
// -step to -180; phi from phi_from to phi_to. Each value is that of the direction it lands on,
// the negative half's `disagree` off.
std::function<void(pattern_samples&)> layout(double step, bool negative_theta, double phi_from,
                                             double phi_to, double disagree = 0) {
    return [=](pattern_samples& s) {
        s.clear();
        auto row = [&](double theta, double off) {
            for (double phi = phi_from; phi <= phi_to + 1e-9; phi += step) {
                const folded_direction d = fold_direction(theta, phi);
                s.add(theta, phi, value_of(d.theta_deg, d.phi_deg) + off);
            }
        };
        for (double theta = 0; theta <= 180 + 1e-9; theta += step)
            row(theta, 0);
        for (double theta = -step; negative_theta && theta >= -180 - 1e-9; theta -= step)
            row(theta, disagree);
    };
}

} // namespace

TEST(pattern_samples, grids_ranges_and_faults) {
    grid_rules ground;
    ground.ground_allowed = true;
    grid_rules last;
    last.last_counts = true;
    const auto nothing = [](pattern_samples&) {};
    const grid_case cases[] = {
        {"quarter degree", 0.25, 180, 360, {}, nothing, grid_fault::none, 720, ""},
        {"1.5 degrees, phi one step short",
         1.5,
         180,
         358.5,
         {},
         nothing,
         grid_fault::none,
         120,
         ""},
        {"4 degrees: no horizon row", 4, 180, 360, {}, nothing, grid_fault::none, 45, ""},
        {"15 degrees", 15, 180, 360, {}, nothing, grid_fault::none, 12, ""},
        {"7 degrees does not divide 180",
         7,
         175,
         357,
         {},
         nothing,
         grid_fault::step,
         0,
         "has a step of 7 degrees"},
        {"20 degrees is too coarse",
         20,
         180,
         360,
         {},
         nothing,
         grid_fault::step,
         0,
         "has a step of 20 degrees"},
        {"a stray angle between the nodes",
         1,
         180,
         360,
         {},
         [](pattern_samples& s) { s.add(37.3, 10, 0); },
         grid_fault::step,
         0,
         "has theta = 37.3 between the nodes of its 1-degree grid"},
        {"theta by 2, phi by 4",
         2,
         180,
         0,
         {},
         [](pattern_samples& s) {
             for (double phi = 4; phi <= 360; phi += 4)
                 s.add(0, phi, 0);
         },
         grid_fault::step,
         0,
         "steps theta by 2 and phi by 4 degrees"},
        {"phi below 0",
         5,
         180,
         360,
         {},
         [](pattern_samples& s) { s.add(10, -5, 0); },
         grid_fault::range,
         0,
         "covers theta 0..180 and phi -5..360"},
        {"the upper half over a ground", 2, 90, 360, ground, nothing, grid_fault::none, 90, ""},
        {"the upper half in free space",
         2,
         90,
         360,
         {},
         nothing,
         grid_fault::missing,
         0,
         "gives 8326 of the 16471 directions of its 2-degree grid"},
        {"one direction missing",
         5,
         180,
         360,
         {},
         [](pattern_samples& s) {
             s.clear();
             for (double theta = 0; theta <= 180; theta += 5)
                 for (double phi = 0; phi <= 360; phi += 5)
                     if (theta != 45 || phi != 90) s.add(theta, phi, value_of(theta, phi));
         },
         grid_fault::missing,
         0,
         "gives 2700 of the 2701 directions of its 5-degree grid"},
        {"a direction twice",
         10,
         180,
         360,
         {},
         [](pattern_samples& s) { s.add(30, 40, 7); },
         grid_fault::duplicate,
         0,
         "gives theta = 30, phi = 40 twice",
         19 * 37},
        {"half a degree in single-precision radians",
         0.5,
         180,
         360,
         {},
         single_radians(0.5),
         grid_fault::none,
         360,
         ""},
        {"a quarter degree in single-precision radians",
         0.25,
         180,
         360,
         {},
         single_radians(0.25),
         grid_fault::none,
         720,
         ""},
        {"phi -180..180", 5, 180, 355, {}, layout(5, false, -180, 180), grid_fault::none, 36, ""},
        {"theta -180..180, phi 0..180",
         5,
         180,
         360,
         {},
         layout(5, true, 0, 180),
         grid_fault::none,
         36,
         ""},
        {"theta -180..180, phi 0..360: the sphere twice",
         10,
         180,
         360,
         {},
         layout(10, true, 0, 360),
         grid_fault::none,
         18,
         ""},
        {"folded halves 0.5 dB apart",
         10,
         180,
         360,
         {},
         layout(10, true, 0, 360, 0.5),
         grid_fault::none,
         18,
         "",
         0,
         "disagree by up to 0.50 dB"},
        {"a direction twice, the last counting", 10, 180, 360, last,
         [](pattern_samples& s) { s.add(30, 40, value_of(30, 40)); }, grid_fault::none, 18, ""},
    };
    for (const grid_case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern_samples s;
        add_grid(s, c.step, c.theta_last, c.phi_last);
        c.edit(s);
        pattern p;
        const grid_check check = s.place(p, c.rules);
        EXPECT_EQ(check.fault, c.fault) << check.detail;
        if (c.fault != grid_fault::none) {
            EXPECT_NE(check.detail.find(c.detail), std::string::npos) << check.detail;
            if (c.fault == grid_fault::duplicate) {
                EXPECT_EQ(check.sample, c.sample);
            }
            continue;
        }
        ASSERT_EQ(p.intervals, c.intervals);
        if (*c.note == 0) {
            EXPECT_TRUE(p.notes.empty()) << p.notes.front();
        } else {
            ASSERT_EQ(p.notes.size(), 1u);
            EXPECT_NE(p.notes.front().find(c.note), std::string::npos) << p.notes.front();
        }
        EXPECT_EQ(p.hemisphere, c.theta_last < 180);
        // Every node holds its own direction's value; phi 360 that of phi 0 when it was not
        // given; below the horizon of a hemisphere, no gain.
        for (int32_t j = 0; j < p.phi_nodes(); ++j)
            for (int32_t i = 0; i < p.theta_nodes(); ++i) {
                const double theta = p.angle_of(i), phi = p.angle_of(j);
                const double expected = theta > c.theta_last ? c.rules.no_gain_db
                                        : phi > c.phi_last   ? value_of(theta, 0)
                                                             : value_of(theta, phi);
                ASSERT_EQ(p.gain_at(j, i), expected) << theta << " " << phi;
            }
    }
}

TEST(pattern_samples, the_maximum_is_the_first_of_equals_in_a_table_s_order) {
    // Two equal peaks at theta 40 and 140: a table's blocks run from theta 180 to 0, so the one
    // at 140 comes first. The horizon rule moves a maximum equal to the horizon's gain at phi 0
    // onto the horizon.
    pattern_samples s;
    for (double theta = 0; theta <= 180; theta += 10)
        for (double phi = 0; phi <= 360; phi += 10)
            s.add(theta, phi,
                  (theta == 40 && phi == 70) || (theta == 140 && phi == 20) ? 9.5 : 0.5);
    pattern p;
    ASSERT_EQ(s.place(p, {}).fault, grid_fault::none);
    EXPECT_EQ(p.max_theta(), 140);
    EXPECT_EQ(p.max_phi(), 20);
    EXPECT_FLOAT_EQ(p.max_gain_db, 9.5f);
    pattern_samples flat;
    for (double theta = 0; theta <= 180; theta += 10)
        for (double phi = 0; phi <= 360; phi += 10)
            flat.add(theta, phi, 3);
    ASSERT_EQ(flat.place(p, {}).fault, grid_fault::none);
    EXPECT_EQ(p.max_theta(), 90);
    EXPECT_EQ(p.max_phi(), 0);
}

TEST(pattern_samples, grid_intervals_take_the_steps_that_divide_180) {
    struct row {
        double step;
        int32_t intervals;
    };
    const row rows[] = {{0.25, 720}, {0.5, 360}, {1, 180},    {1.5, 120},    {2.5, 72},
                        {4, 45},     {9, 20},    {15, 12},    {0.2, 0},      {7, 0},
                        {20, 0},     {1.51, 0},  {1.5004, 0}, {1.50002, 120}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.step);
        EXPECT_EQ(grid_intervals(r.step, angle_tolerance_deg), r.intervals);
    }
}
