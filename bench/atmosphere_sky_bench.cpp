// The line-by-line sky of a sweep: the model built once (layers, line strengths, rays), then the
// skies of 100 frequencies from 1 to 100 GHz on one core, clear and with rain and cloud. A sweep
// should take under 2 s of CPU time.
#include <benchmark/benchmark.h>

#include "analysis/atmosphere_sky.h"

using namespace tervala;

namespace {

void sweep(benchmark::State& state, bool rain) {
    sky_conditions c;
    if (rain) {
        c.rain.rain_rate_mm_h = 25;
        c.rain.cloud_liquid_kg_m2 = 1;
    }
    for (auto _ : state) {
        const atmosphere_sky_model model(c);
        double sum = 0;
        for (int i = 1; i <= 100; ++i) {
            const sky_at_elevations sky = model.sky(1000.0 * i);
            sum += sky.clear_k.front() + (rain ? sky.rain_k.front() : 0);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void bm_hundred_frequency_skies(benchmark::State& state) {
    sweep(state, false);
}
void bm_hundred_frequency_skies_with_rain(benchmark::State& state) {
    sweep(state, true);
}

} // namespace

BENCHMARK(bm_hundred_frequency_skies)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_hundred_frequency_skies_with_rain)->Unit(benchmark::kMillisecond);
