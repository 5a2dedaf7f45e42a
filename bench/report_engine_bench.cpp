// The report engine's own costs, apart from files: a 1-degree pattern evaluated with a sky table
// of many points against one plain sky temperature (the counter `ratio` is the one over the
// other, measured side by side in each iteration), nec2c text read into patterns (bytes per
// second), and sky tables read (bytes per second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/noise_integration.h"
#include "analysis/sky_table.h"
#include "report/evaluation/set_evaluation.h"
#include "report/input/nec_output.h"
#include "text/text_lines.h"

using namespace tervala;

namespace {

constexpr double degree = 3.141592653589793 / 180;

// A zenith lobe with some azimuth ripple on the 1-degree grid.
double lobe_db(int theta, int phi) {
    const double c = std::cos(theta * degree);
    return c <= 0 ? -999.99 : 10 * std::log10(10.0) + 80 * std::log10(c) + 0.01 * (phi % 7);
}

const pattern& one_degree_lobe() {
    static const pattern p = [] {
        pattern q;
        q.begin(1);
        for (int theta = 180; theta >= 0; --theta)
            for (int phi = 0; phi <= 360; ++phi)
                q.record(theta, phi, lobe_db(theta, phi));
        q.finish();
        return q;
    }();
    return p;
}

// A sky table of `points` points from 0 to 90 degrees: warm at the horizon, cold above.
std::string sky_table_text(int points) {
    std::string text;
    char line[64];
    for (int k = 0; k < points; ++k) {
        const double e = 90.0 * k / (points - 1);
        std::snprintf(line, sizeof line, "%.6f %.4f\n", e, 4 + 200 * std::exp(-e / 5));
        text += line;
    }
    return text;
}

// Argument: the sky table's points.
void sky_table_ratio(benchmark::State& state) {
    sky_profile sky;
    const std::string text = sky_table_text(static_cast<int>(state.range(0)));
    if (!read_sky_table(text, highest_temperature_k, sky).ok) state.SkipWithError("sky table");
    report_settings plain, varying;
    plain.t_sky = varying.t_sky = sky.t_k.front();
    plain.t_earth = varying.t_earth = 290;
    varying.sky = &sky;
    evaluation_storage storage;
    double plain_s = 0, varying_s = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(evaluate_pattern("lobe", one_degree_lobe(), plain, storage));
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(evaluate_pattern("lobe", one_degree_lobe(), varying, storage));
        const auto t2 = clock::now();
        plain_s += std::chrono::duration<double>(t1 - t0).count();
        varying_s += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["plain_ms"] = 1e3 * plain_s / static_cast<double>(state.iterations());
    state.counters["sky_table_ms"] = 1e3 * varying_s / static_cast<double>(state.iterations());
    state.counters["ratio"] = varying_s / plain_s;
}

// The same lobe on a quarter-degree grid.
const pattern& quarter_degree_lobe() {
    static const pattern p = [] {
        pattern q;
        q.begin_grid(most_intervals);
        for (int32_t j = 0; j < q.phi_nodes(); ++j)
            for (int32_t i = 0; i < q.theta_nodes(); ++i) {
                const double c = std::cos(q.angle_of(i) * degree);
                q.gain_at(j, i) = c <= 0 ? -999.99 : 10 + 80 * std::log10(c) + 0.01 * (j % 7);
            }
        q.find_maximum();
        return q;
    }();
    return p;
}

// Evaluates `first` and `second` side by side in each iteration; the counter `ratio` is the
// second's time over the first's.
void side_by_side(benchmark::State& state, const pattern& p, const report_settings& first,
                  const report_settings& second) {
    evaluation_storage storage;
    double first_s = 0, second_s = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(evaluate_pattern("lobe", p, first, storage));
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(evaluate_pattern("lobe", p, second, storage));
        const auto t2 = clock::now();
        first_s += std::chrono::duration<double>(t1 - t0).count();
        second_s += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["first_ms"] = 1e3 * first_s / n;
    state.counters["second_ms"] = 1e3 * second_s / n;
    state.counters["ratio"] = second_s / first_s;
}

// The default rule against the accurate one on a quarter-degree pattern (ratio: default over
// accurate; at most 1.5).
void default_rule_on_a_fine_grid(benchmark::State& state) {
    report_settings classic, accurate;
    classic.t_sky = accurate.t_sky = 10;
    classic.t_earth = accurate.t_earth = 290;
    accurate.integration = integration_rule::accurate;
    side_by_side(state, quarter_degree_lobe(), accurate, classic);
}

// The rotated tilt under a sky table against the stepped tilt under a constant sky on the same
// 1-degree pattern (ratio: rotated over stepped; at most 2).
void rotated_sky_against_stepped(benchmark::State& state) {
    sky_profile sky;
    if (!read_sky_table(sky_table_text(10), highest_temperature_k, sky).ok)
        state.SkipWithError("sky table");
    report_settings stepped, rotated;
    stepped.t_sky = rotated.t_sky = sky.t_k.front();
    stepped.t_earth = rotated.t_earth = 290;
    rotated.sky = &sky;
    rotated.tilt = tilt_rule::rotated;
    rotated.integration = integration_rule::accurate;
    side_by_side(state, one_degree_lobe(), stepped, rotated);
}

// nec2c's text of one 1-degree pattern, as its radiation pattern section lays it out.
std::string nec_text() {
    std::string text = "\n\n      NUMERICAL ELECTROMAGNETICS CODE (nec2c)\n\n"
                       "  ---------- RADIATION PATTERNS -----------\n\n"
                       " ---- ANGLES -----     ----- POWER GAINS -----\n"
                       "  THETA      PHI       VERTC    HORIZ    TOTAL\n"
                       " DEGREES   DEGREES        DB       DB       DB\n";
    char line[160];
    for (int phi = 0; phi <= 360; ++phi)
        for (int theta = 0; theta <= 180; ++theta) {
            const double g = 2.15 + 20 * std::log10(std::fabs(std::sin(theta * degree)) + 1e-6);
            std::snprintf(line, sizeof line,
                          "%8.2f %8.2f %8.2f %8.2f %8.2f %10.5f %7.2f %6s %11.4E %9.2f %11.4E "
                          "%9.2f\n",
                          1.0 * theta, 1.0 * phi, g, -999.99, g, 0.0, 0.0, "LINEAR", 1e-3, 0.0, 0.0,
                          0.0);
            text += line;
        }
    return text + "\n";
}

void nec_text_read(benchmark::State& state) {
    const std::string text = nec_text();
    benchmark::IterationCount sets = 0;
    for (auto _ : state) {
        nec_reader reader([&](input_set& set) { sets += set.fault == input_fault::none ? 1 : 0; });
        text_lines lines(text);
        std::string_view line;
        while (lines.next(line))
            reader.line(line);
        reader.end();
    }
    if (sets != state.iterations()) state.SkipWithError("a pattern failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void sky_table_read(benchmark::State& state) {
    const std::string text = sky_table_text(100000);
    for (auto _ : state) {
        sky_profile sky;
        benchmark::DoNotOptimize(read_sky_table(text, highest_temperature_k, sky));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(sky_table_ratio)
    ->ArgName("points")
    ->Arg(2)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(default_rule_on_a_fine_grid)->Unit(benchmark::kMillisecond);
BENCHMARK(rotated_sky_against_stepped)->Unit(benchmark::kMillisecond);
BENCHMARK(nec_text_read)->Unit(benchmark::kMillisecond);
BENCHMARK(sky_table_read)->Unit(benchmark::kMillisecond);
