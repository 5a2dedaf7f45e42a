// The sky by direction over a day: 1,440 rows (1-minute steps) of a 1-degree pattern with no
// atmosphere, about 94 million direction lookups; the target is 3 s of CPU for the whole run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "sky/builtin_sky_table.h"
#include "sky/haslam_table.h"
#include "sky/sky_map.h"
#include "sky/sky_rows.h"

namespace {

using namespace tervala;
using namespace tervala::sky;

// A 1-degree cos^20 beam: every node of the sphere counts (nothing below is cut away).
pattern one_degree_beam() {
    pattern p;
    p.begin_grid(180);
    for (int32_t j = 0; j < p.phi_nodes(); ++j)
        for (int32_t i = 0; i < p.theta_nodes(); ++i) {
            double c = std::cos(p.angle_of(i) * degree);
            p.gain_at(j, i) = 10 * std::log10(std::max(std::pow(std::fabs(c), 20), 1e-3));
        }
    p.find_maximum();
    return p;
}

// The built-in table where the build has it, else a smooth stand-in of the same cost.
void day_map(cube_map& cube) {
    haslam_table table;
    std::string why;
    if (table.read(builtin_sky_table(), why))
        resample_table(table, 144, default_spectral_index, cube);
    else
        cube.build(table_cube_cells, [](const vec3& g) { return 100 + 80 * g[0] * g[0]; });
}

std::vector<utc_time> one_day() {
    utc_time start, end;
    std::string why;
    parse_time("2026-04-01T00:00Z", "--time", start, why);
    parse_time("2026-04-02T00:00Z", "--time-end", end, why);
    std::vector<utc_time> times;
    time_series(start, 1, end, times, why);
    times.pop_back(); // 1,440 rows
    return times;
}

void BM_SkySeriesDay(benchmark::State& state) {
    const pattern p = one_degree_beam();
    cube_map cube;
    day_map(cube);
    no_atmosphere none;
    sky_settings s;
    s.where = {45, 7, 300, true};
    s.point.kind = point_kind::icrs;
    s.point.a_deg = 83.6;
    s.point.b_deg = 22;
    s.frequency_mhz = 144;
    const sky_run run(p, cube, none, s);
    const std::vector<utc_time> times = one_day();
    for (auto _ : state) {
        std::vector<sky_row> rows = sky_series(run, times);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(times.size());
}
BENCHMARK(BM_SkySeriesDay)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// What a run prepares once: the map in its cube and the pattern's nodes.
void BM_SkyRunPreparation(benchmark::State& state) {
    const pattern p = one_degree_beam();
    no_atmosphere none;
    sky_settings s;
    s.frequency_mhz = 144;
    for (auto _ : state) {
        cube_map cube;
        day_map(cube);
        sky_run run(p, cube, none, s);
        benchmark::DoNotOptimize(&run);
    }
}
BENCHMARK(BM_SkyRunPreparation)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
