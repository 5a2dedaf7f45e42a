// Loading a full far-field table and integrating its 19 tilts: the calculator's own path (the
// runtime's file, string and number operations, with a statement-event check after every step)
// against a plain baseline (getline, strtod on the gain field, the same weights and sums).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "calculator/calculator_state.h"
#include "calculator/calculator_steps.h"
#include "calculator/far_field.h"
#include "calculator/noise_integration.h"
#include "host/runtime_init.h"
#include "text/rt_string.h"

using namespace tervala;

namespace {

// A directional table with varied gains, written once per process into the temporary folder
// and removed at exit.
struct bench_table {
    std::string path;
    ~bench_table() { std::remove(path.c_str()); }
};

const std::string& table_path() {
    static const bench_table table{[] {
        std::string p = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                        "/tervala_bench_table_" + std::to_string(::getpid()) + ".txt";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        for (int i = 0; i < table_header_lines; ++i)
            std::fprintf(f, " header line %d\n", i + 1);
        for (int theta = 180; theta >= 0; --theta) {
            std::fprintf(f, "\nAzimuth Pattern   Elevation angle = %d deg.\n", 90 - theta);
            std::fprintf(f, " Deg      V dB      H dB      Tot dB\n");
            for (int phi = 0; phi <= 360; ++phi) {
                double tot = 8 * std::cos(theta * 0.0174533) + 3 * std::sin(phi * 0.0349066) - 4;
                std::fprintf(f, "%3d%12.2f%10.2f%10.2f\n", phi, tot - 3.01, tot - 3.01, tot);
            }
        }
        std::fclose(f);
        return p;
    }()};
    return table.path;
}

struct plain_storage {
    std::vector<double> gains = std::vector<double>(cell_array_size);
    std::vector<double> weights = std::vector<double>(cell_array_size);
    std::vector<double> columns = std::vector<double>(column_array_size);
    std::vector<double> sky = std::vector<double>(tilt_array_size);
    std::vector<double> earth = std::vector<double>(tilt_array_size);
    far_field table{gains, weights};
    integration_arrays arrays{columns, sky, earth};
};

// The baseline: the same table, the same weights, maximum and sums, read with getline and strtod.
double baseline_run(plain_storage& s) {
    std::ifstream in(table_path());
    std::string line;
    for (int i = 0; i < table_header_lines; ++i)
        std::getline(in, line);
    begin_loading(s.table);
    for (int theta = 180; theta >= 0; --theta) {
        for (int i = 0; i < block_header_lines; ++i)
            std::getline(in, line);
        for (int phi = 0; phi <= 360; ++phi) {
            std::getline(in, line);
            double gain = line.size() >= 26 ? std::strtod(line.c_str() + 25, nullptr) : 0;
            record_gain(s.table, theta, phi, gain);
        }
    }
    finish_loading(s.table);
    sky_and_earth(s.table.cell_weight, s.arrays, 0);
    efficiency e = compute_efficiency(s.sky[0], s.earth[0]);
    double check = e.average_gain;
    for (int alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
        sky_and_earth(s.table.cell_weight, s.arrays, alpha);
        check +=
            compute_tilt(s.sky[alpha], s.earth[alpha], 50, 290, e, s.table.max_gain_db).g_over_t;
    }
    return check;
}

void BM_table_baseline(benchmark::State& state) {
    plain_storage s;
    for (auto _ : state)
        benchmark::DoNotOptimize(baseline_run(s));
}
BENCHMARK(BM_table_baseline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The runtime once per process, without threads: the bench thread plays the program thread.
calculator_state& runtime_calculator() {
    static calculator_state& v = [&]() -> calculator_state& {
        startup_options options;
        options.wait_for_clock_second = false;
        options.change_to_program_folder = false;
        static char name[] = "tervala_bench";
        char* argv[] = {name, nullptr};
        runtime_init_core(1, argv, options);
        create_calculator_state();
        calculator_state& c = calculator_vars();
        c.fftab_name = string_assign(c.fftab_name, string_new_literal(table_path().c_str()));
        c.t_sky = 50;
        c.t_earth = 290;
        return c;
    }();
    return v;
}

// The calculator's own path: the second opening, reading, parsing, weights, maximum, average gain
// and loss temperature, then the 19 tilts.
double calculator_run() {
    calculator_state& v = runtime_calculator();
    load_table_data();
    compute_losses();
    double check = v.losses.average_gain;
    for (int16_t alpha = 0; alpha <= tilt_last; alpha = static_cast<int16_t>(alpha + tilt_step))
        check += integrate_tilt(alpha).g_over_t;
    return check;
}

// Both paths in every iteration: the time counted is the calculator's, and the ratio counter is
// its time over the baseline's, measured alike in the same iteration.
void BM_table_calculator(benchmark::State& state) {
    plain_storage s;
    double calculator_seconds = 0, baseline_seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(calculator_run());
        auto middle = std::chrono::steady_clock::now();
        state.PauseTiming();
        auto baseline_start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(baseline_run(s));
        auto baseline_end = std::chrono::steady_clock::now();
        state.ResumeTiming();
        calculator_seconds += std::chrono::duration<double>(middle - start).count();
        baseline_seconds += std::chrono::duration<double>(baseline_end - baseline_start).count();
    }
    state.counters["ratio_to_baseline"] = calculator_seconds / baseline_seconds;
}
BENCHMARK(BM_table_calculator)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace
