// The pattern placed at the site and integrated over the sky, against analytic integrals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "sky/beam_orientation.h"
#include "sky/beam_sky.h"
#include "sky/disc_sources.h"
#include "sky/sky_rows.h"
#include "test_patterns.h"

namespace tervala::sky {
namespace {

using testing::cos_power_pattern;
using testing::isotropic_pattern;
using testing::symmetric_pattern;

constexpr double pi = 3.141592653589793;

void expect_near(const vec3& a, const vec3& b, double tolerance) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

TEST(SkyBeamOrientation, BoresightOntoThePointingAndDecreasingThetaUp) {
    struct row {
        double theta, phi, az, el, roll;
        vec3 up; // where the pattern's decreasing theta at the boresight must point
    };
    const row rows[] = {
        {0, 0, 0, 0, 0, {0, 0, 1}}, // at the horizon facing north: up is the zenith
        {90, 30, 90, 45, 0, {-0.7071067811865476, 0, 0.7071067811865476}},
        {0, 0, 123, 90, 0, {0, 1, 0}}, // at the zenith: north
        {0, 0, 0, 0, 90, {1, 0, 0}},   // rolled 90: up leans right, to the east
        {0, 0, 0, 0, -90, {-1, 0, 0}},
        {135,
         200,
         250,
         10,
         0,
         {-0.17364817766693033 * std::sin(250 * degree),
          -0.17364817766693033 * std::cos(250 * degree), 0.984807753012208}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.theta) + "," + std::to_string(r.phi) + " -> " +
                     std::to_string(r.az) + "," + std::to_string(r.el) + " roll " +
                     std::to_string(r.roll));
        vec3 p = local_direction(r.az, r.el);
        mat3 m = turned_onto(r.theta, r.phi, p, r.roll);
        expect_near(m * pattern_direction(r.theta, r.phi), p, 1e-12);
        // Decreasing theta at the boresight, by a small step.
        vec3 ahead = m * pattern_direction(r.theta - 1e-6, r.phi);
        vec3 step = {(ahead[0] - p[0]) / (1e-6 * degree), (ahead[1] - p[1]) / (1e-6 * degree),
                     (ahead[2] - p[2]) / (1e-6 * degree)};
        if (r.theta > 0) expect_near(step, r.up, 1e-6);
        // A proper rotation.
        expect_near(cross(m * vec3{1, 0, 0}, m * vec3{0, 1, 0}), m * vec3{0, 0, 1}, 1e-12);
    }
    // The pattern's pole as the boresight: decreasing theta runs back along phi's opposite.
    mat3 m = turned_onto(0, 0, local_direction(0, 0), 0);
    expect_near(m * vec3{-1, 0, 0}, {0, 0, 1}, 1e-12);
}

TEST(SkyBeamOrientation, PatternOverGroundStandsWithPhiZeroAtItsAzimuth) {
    for (double a0 : {0.0, 90.0, 217.5}) {
        SCOPED_TRACE(a0);
        mat3 m = fixed_to_site(a0);
        expect_near(m * pattern_direction(0, 0), {0, 0, 1}, 1e-12);
        expect_near(m * pattern_direction(90, 0), local_direction(a0, 0), 1e-12);
        // phi counterclockwise seen from above: phi 90 is 90 degrees of azimuth to the left.
        expect_near(m * pattern_direction(90, 90), local_direction(a0 - 90, 0), 1e-12);
        expect_near(m * pattern_direction(60, 0), local_direction(a0, 30), 1e-12);
    }
}

cube_map field_map(double a, const vec3& gradient) {
    cube_map c;
    c.build(256, [&](const vec3& d) { return a + dot(gradient, d); });
    return c;
}

TEST(SkyBeam, IsotropicPatternSeesHalfEarthHalfSkyAtAnyTurn) {
    // Uniform sky T_s: half T_earth plus half T_s, whichever way the grid's nodes lie against
    // the horizon; the weights add up to 4 pi.
    cube_map sky = field_map(40, {0, 0, 0});
    no_atmosphere none;
    elevation_lookup air(none);
    sky_scene scene;
    scene.map = &sky;
    scene.air = &air;
    scene.t_earth_k = 290;
    for (double step : {1.0, 5.0}) {
        beam_nodes beam = prepare_beam(isotropic_pattern(step));
        EXPECT_NEAR(beam.total_weight, 4 * pi, 1e-10);
        for (double el : {0.0, 17.3, 45.0, 90.0}) {
            SCOPED_TRACE(std::to_string(step) + " deg grid, elevation " + std::to_string(el));
            mat3 turn = turned_onto(90, 0, local_direction(33, el), 11);
            beam_sky r = integrate_beam(beam, turn, mat3{}, scene);
            EXPECT_NEAR(r.t_pattern_k, (290 + 40) / 2.0, 0.001 * 165);
            EXPECT_NEAR(r.sky_fraction + r.earth_fraction, 1, 1e-12);
            EXPECT_NEAR(r.t_sky_k, 40, 1e-4);
            EXPECT_NEAR(r.earth_share_k, 290 * r.earth_fraction, 1e-9);
        }
    }
}

TEST(SkyBeam, CosPowerBeamOnALinearSkyGivesTheAnalyticMean) {
    // On T = a + g.d, a cos^n beam about p sees a + (n + 1)/(n + 2) g.p: the mean of cos over
    // the beam. High above the horizon, so that the earth takes nothing.
    const vec3 gradient = {30, -20, 50};
    cube_map sky = field_map(100, gradient);
    no_atmosphere none;
    elevation_lookup air(none);
    sky_scene scene;
    scene.map = &sky;
    scene.air = &air;
    for (double n : {20.0, 200.0}) {
        beam_nodes beam = prepare_beam(cos_power_pattern(1, n));
        EXPECT_NEAR(beam.total_weight, 2 * pi / (n + 1), 2e-3 * 2 * pi / (n + 1));
        for (double az : {0.0, 100.0, 250.0}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", azimuth " + std::to_string(az));
            vec3 p = local_direction(az, 80);
            beam_sky r = integrate_beam(beam, turned_onto(0, 0, p, 0), mat3{}, scene);
            double expected = 100 + (n + 1) / (n + 2) * dot(gradient, p);
            EXPECT_NEAR(r.t_sky_k, expected, 0.002 * expected);
            EXPECT_LT(r.earth_fraction, 1e-6);
        }
    }
}

TEST(SkyBeam, SymmetricBeamGivesTheSameAtEveryRoll) {
    cube_map sky;
    sky.build(256, [](const vec3& d) { return 50 + 30 * d[0] * d[1] + 80 * d[2] * d[2]; });
    no_atmosphere none;
    elevation_lookup air(none);
    sky_scene scene;
    scene.map = &sky;
    scene.air = &air;
    beam_nodes beam = prepare_beam(cos_power_pattern(1, 30));
    const vec3 p = local_direction(140, 25);
    const mat3 sky_turn = turned_onto(0, 0, normalized({1, 2, 3}), 0); // some galactic frame
    beam_sky level = integrate_beam(beam, turned_onto(0, 0, p, 0), sky_turn, scene);
    for (double roll : {17.0, 90.0, 180.0, -123.0}) {
        SCOPED_TRACE(roll);
        beam_sky r = integrate_beam(beam, turned_onto(0, 0, p, roll), sky_turn, scene);
        EXPECT_NEAR(r.t_pattern_k, level.t_pattern_k, 1e-3 * level.t_pattern_k);
        EXPECT_NEAR(r.earth_fraction, level.earth_fraction, 1e-4);
    }
}

// The mean of f(elevation) over a cos^n beam pointed at elevation e0, by a polar grid about the
// boresight: the test's own integral.
double beam_mean_by_elevation(double n, double e0_deg, const std::function<double(double)>& f) {
    double sum = 0, weight = 0;
    const double e0 = e0_deg * degree, reach = 20 * degree;
    for (int a = 0; a < 4000; ++a) {
        double rho = (a + 0.5) * reach / 4000;
        double w = std::pow(std::cos(rho), n) * std::sin(rho);
        for (int b = 0; b < 360; ++b) {
            double psi = (b + 0.5) * degree;
            double s = std::sin(e0) * std::cos(rho) + std::cos(e0) * std::sin(rho) * std::cos(psi);
            sum += w * f(std::asin(s) / degree);
            weight += w;
        }
    }
    return sum / weight;
}

TEST(SkyBeam, AtmosphereAlongTheElevationOverTheMap) {
    // A uniform 10 K map through an air of zenith opacity 0.1 at 280 K: each direction sees
    // 10 t + 280 (1 - t), t = exp(-0.1 / sin e), averaged over the beam.
    auto seen = [](double el) {
        double t = std::exp(-0.1 / std::max(std::sin(el * degree), 0.01));
        return 10 * t + 280 * (1 - t);
    };
    struct air_slab final : atmosphere_path {
        path_figures along(double el) const override {
            double t = std::exp(-0.1 / std::max(std::sin(el * degree), 0.01));
            return {t, 280 * (1 - t)};
        }
    } slab;
    elevation_lookup air(slab);
    EXPECT_FALSE(air.transparent());
    cube_map sky = field_map(10, {0, 0, 0});
    sky_scene scene;
    scene.map = &sky;
    scene.air = &air;
    const double n = 2000;
    beam_nodes beam = prepare_beam(cos_power_pattern(0.5, n));
    for (double el : {90.0, 30.0, 10.0}) {
        SCOPED_TRACE(el);
        beam_sky r =
            integrate_beam(beam, turned_onto(0, 0, local_direction(0, el), 0), mat3{}, scene);
        double expected = beam_mean_by_elevation(n, el, seen);
        EXPECT_NEAR(r.t_sky_k, expected, 0.002 * expected);
    }
}

TEST(SkyBeam, MoonDiscOverTheSkyItHides) {
    // A 4-degree cos^n beam on the Moon: the disc adds (T_moon - T_sky) x Omega x mean gain over
    // the disc / the integral of the pattern, 2 pi / (n + 1), with cos^n(r) ~ exp(-n r^2 / 2).
    const double n = testing::cos_power_for_width(4);
    beam_nodes beam = prepare_beam(cos_power_pattern(0.5, n));
    cube_map sky = field_map(10, {0, 0, 0});
    no_atmosphere none;
    elevation_lookup air(none);
    const vec3 p = local_direction(200, 40);
    const double radius = 0.26;
    sky_disc moon{p, radius, 210};
    sky_scene scene;
    scene.map = &sky;
    scene.air = &air;
    scene.moon = &moon;
    beam_sky r = integrate_beam(beam, turned_onto(0, 0, p, 0), mat3{}, scene);
    double rho = radius * degree;
    double omega = 2 * pi * (1 - std::cos(rho));
    double mean_gain = (1 - std::exp(-n * rho * rho / 2)) / (n * rho * rho / 2);
    double expected = (210 - 10) * omega * mean_gain * (n + 1) / (2 * pi);
    EXPECT_NEAR(r.moon_k, expected, 0.01 * expected);
    EXPECT_NEAR(r.t_pattern_k, 10 + r.moon_k, 1e-3);
    // Off the beam by 30 degrees the disc is at the beam's side lobes (here none): nothing.
    sky_disc far{local_direction(200, 70), radius, 210};
    scene.moon = &far;
    EXPECT_LT(integrate_beam(beam, turned_onto(0, 0, p, 0), mat3{}, scene).moon_k, 1e-9);
}

TEST(SkyBeam, SunFluxGivesDeltaTOfFluxTimesEffectiveAreaOver2k) {
    // Pointed at the Sun with a measured flux: the source's part of T_pattern is S A_e / 2k, A_e
    // = D lambda^2 / 4 pi and D = 2 (n + 1) for cos^n; the beam is wide, so no dilution.
    const double n = 20, mhz = 1000, sfu = 100;
    pattern p = cos_power_pattern(1, n);
    cube_map sky = field_map(5, {0, 0, 0});
    no_atmosphere none;
    sky_settings s;
    s.where = {40, -105, 1600, true};
    s.point.kind = point_kind::sun;
    s.frequency_mhz = mhz;
    s.has_solar_flux = true;
    s.solar_flux_sfu = sfu;
    sky_run run(p, sky, none, s);
    utc_time noon;
    std::string why;
    ASSERT_TRUE(parse_time("2026-06-21T19:00Z", "--time", noon, why));
    sky_row row = run.row_at(noon);
    ASSERT_GT(row.point_elevation_deg, 50);
    EXPECT_NEAR(row.sun_separation_deg, 0, 1e-9);
    double lambda = 299792458.0 / (mhz * 1e6);
    double a_e = 2 * (n + 1) * lambda * lambda / (4 * pi);
    double expected = sfu * 1e-22 * a_e / (2 * 1.380649e-23);
    EXPECT_NEAR(row.source_k, expected, 0.01 * expected);
    EXPECT_TRUE(row.has_source);
    EXPECT_NEAR(row.cold_pattern_k, row.beam.t_pattern_k - row.source_k, 1e-12);
    // The Y-factor over a lossless pattern and a receiver of 50 K.
    chain_noise chain;
    chain.t_behind = 50;
    double y = source_y_factor_db(row.cold_pattern_k, row.source_k, 1, chain);
    EXPECT_NEAR(y,
                10 * std::log10((row.cold_pattern_k + expected + 50) / (row.cold_pattern_k + 50)),
                0.01 * y);
}

TEST(SkyBeam, TrackedGalacticPositionSeesTheMapThere) {
    // A map rising towards the Galactic centre, T = 100 + 50 x (x towards l = 0, b = 0): a
    // cos^n beam tracking (l, b) sees 100 + 50 (n + 1)/(n + 2) cos b cos l wherever the site is.
    const double n = 200;
    pattern p = cos_power_pattern(1, n);
    cube_map sky = field_map(100, {50, 0, 0});
    no_atmosphere none;
    sky_settings s;
    s.where = {-30.7, 21.4, 1000, true};
    s.point.kind = point_kind::galactic;
    utc_time t;
    std::string why;
    ASSERT_TRUE(parse_time("2026-03-20T04:25Z", "--time", t, why));
    for (double l : {0.0, 20.0, 340.0}) { // all high in the sky then
        SCOPED_TRACE(l);
        s.point.a_deg = l;
        s.point.b_deg = -10;
        s.moon_temperature_k = 100; // the Moon as bright as the sky it hides
        sky_row row = sky_run(p, sky, none, s).row_at(t);
        double expected =
            100 + 50 * (n + 1) / (n + 2) * std::cos(-10 * degree) * std::cos(l * degree);
        EXPECT_GT(row.point_elevation_deg, 60);
        EXPECT_NEAR(row.beam.t_sky_k, expected, 0.003 * expected);
    }
}

TEST(SkyBeam, QuietSunIsWarnedOfWithoutAFlux) {
    // A quiet Sun at 10 GHz in a 4-degree beam adds far more than 1 K; it is not counted, but
    // its share is known and warned of.
    pattern p = cos_power_pattern(0.5, testing::cos_power_for_width(4));
    cube_map sky = field_map(3, {0, 0, 0});
    no_atmosphere none;
    sky_settings s;
    s.where = {40, -105, 0, false};
    s.point.kind = point_kind::sun;
    s.frequency_mhz = 10000;
    sky_run run(p, sky, none, s);
    utc_time t;
    std::string why;
    ASSERT_TRUE(parse_time("2026-06-21T19:00Z", "--time", t, why));
    std::vector<sky_row> rows = sky_series(run, {t});
    EXPECT_GT(rows[0].beam.sun_k, 1);
    EXPECT_NEAR(rows[0].beam.t_pattern_k, 3, 0.01);
    auto warnings = sky_warnings(s, rows);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("--solar-flux"), std::string::npos);
    // At night the Sun is below the horizon: nothing to warn of.
    ASSERT_TRUE(parse_time("2026-06-21T07:00Z", "--time", t, why));
    rows = sky_series(run, {t});
    EXPECT_EQ(rows[0].beam.sun_k, 0);
    warnings = sky_warnings(s, rows);
    ASSERT_EQ(warnings.size(), 1u); // the pointing, at the Sun, lies below the horizon
    EXPECT_NE(warnings[0].find("below the horizon"), std::string::npos);
}

TEST(SkyDiscs, SunBrightnessAndRadioDisc) {
    // A disc of T_b over Omega gives S = 2 k T_b Omega / lambda^2 back.
    double t_b = disc_brightness_k(67, 2800, 0.2667);
    double lambda = 299792458.0 / 2.8e9;
    double omega = 2 * pi * (1 - std::cos(0.2667 * degree));
    EXPECT_NEAR(2 * 1.380649e-23 * t_b * omega / (lambda * lambda) / 1e-22, 67, 1e-9);
    EXPECT_NEAR(t_b, 4.0e4, 0.2e4); // the quiet Sun's 10.7 cm brightness
    EXPECT_EQ(sun_radio_radius_factor(300), 1);
    EXPECT_NEAR(sun_radio_radius_factor(150), 1.3, 1e-12);
    EXPECT_EQ(sun_radio_radius_factor(20), 1.6);
    EXPECT_NEAR(quiet_sun_flux_sfu(2800), 67, 1e-9);
    EXPECT_NEAR(quiet_sun_flux_sfu(141.42135623730951), 5 * std::sqrt(2.0) * 1.0, 0.01);
    EXPECT_LT(quiet_sun_flux_sfu(50), 5);
}

TEST(SkyBeam, PatternOverGroundSeesTheSkyAsItStands) {
    // 0 dBi above the horizon, nothing below: the earth takes no more than the horizon row's
    // lower half (about half a step of the hemisphere's 2 pi), and the sky is the hemisphere's
    // mean of T = 100 + 50 sin(elevation), 125 K.
    pattern p = symmetric_pattern(1, [](double theta) { return theta <= 90 ? 1.0 : 0.0; });
    p.hemisphere = true;
    p.environment = surroundings::over_ground;
    cube_map sky = field_map(100, {0, 0, 50});
    no_atmosphere none;
    elevation_lookup air(none);
    sky_scene scene;
    scene.map = &sky;
    scene.air = &air;
    scene.t_earth_k = 300;
    beam_sky r = integrate_beam(prepare_beam(p), fixed_to_site(75), mat3{}, scene);
    EXPECT_GT(r.earth_fraction, 0.25 * degree);
    EXPECT_LT(r.earth_fraction, 1.0 * degree);
    EXPECT_NEAR(r.t_sky_k, 125, 0.005 * 125);
    EXPECT_NEAR(r.t_pattern_k, r.sky_fraction * r.t_sky_k + r.earth_fraction * 300, 1e-9);
    EXPECT_TRUE(stands_on_ground(p));
    EXPECT_FALSE(stands_on_ground(isotropic_pattern(5)));
    // A uniform sky is seen as exactly that sky, so the caller's own sky and earth integrals of
    // the pattern at tilt 0 give today's result with it.
    cube_map uniform = field_map(123.5, {0, 0, 0});
    scene.map = &uniform;
    EXPECT_NEAR(integrate_beam(prepare_beam(p), fixed_to_site(75), mat3{}, scene).t_sky_k, 123.5,
                1e-10);
}

} // namespace
} // namespace tervala::sky
