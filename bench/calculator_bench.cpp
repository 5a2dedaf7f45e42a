// Loading a full far-field table and integrating its 19 tilts: the calculator's own path (the
// runtime's input file and line input under the shared table reader, with a statement-event
// check after every step) against a plain baseline (getline, strtod on the gain field, the same
// weights and sums).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "analysis/far_field.h"
#include "analysis/noise_integration.h"
#include "analysis/table_reader.h"
#include "calculator/step_lines.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "services/sequential_file.h"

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

// The table's lines through the runtime's input file, a step end after each, as the calculator
// reads them.
class calculator_source final : public table_source {
  public:
    explicit calculator_source(sequential_file& file) : file_(file) {}
    bool next_line(std::string_view& line, reader_step step) override {
        if (const double c = checkpoint::before(step); c != 0) pass_checkpoint(c);
        line = file_.line_input();
        step_end(step_line::of(step));
        return true;
    }
    void step(reader_step step) override { step_end(step_line::of(step)); }

  private:
    sequential_file& file_;
};

// The calculator's own path: the second opening, reading, parsing, weights, maximum, average gain
// and loss temperature, then the 19 tilts, each formula a step of its own.
double calculator_run(plain_storage& s) {
    namespace L = step_line;
    sequential_file file;
    file.open_input(table_path());
    step_end(L::second_open);
    calculator_source source(file);
    read_table_header(source);
    read_gains(source, s.table);
    file.close();
    step_end(L::loading_close);

    sky_and_earth(s.table.cell_weight, s.arrays, 0);
    step_end(L::tilt_0_integrals);
    const efficiency e = compute_efficiency(s.sky[0], s.earth[0]);
    step_end(L::average_gain);
    double check = e.average_gain;
    for (int alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
        sky_and_earth(s.table.cell_weight, s.arrays, alpha);
        step_end(L::tilt_integrals);
        const tilt_values t =
            compute_tilt(s.sky[alpha], s.earth[alpha], 50, 290, e, s.table.max_gain_db);
        step_end(L::pattern_temperature);
        step_end(L::total_temperature);
        step_end(L::g_over_t_log);
        check += t.g_over_t;
    }
    return check;
}

// Both paths in every iteration: the time counted is the calculator's, and the ratio counter is
// its time over the baseline's, measured alike in the same iteration.
void BM_table_calculator(benchmark::State& state) {
    plain_storage s, calculator_storage;
    double calculator_seconds = 0, baseline_seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(calculator_run(calculator_storage));
        auto middle = std::chrono::steady_clock::now();
        state.PauseTiming();
        auto baseline_start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(baseline_run(s));
        auto baseline_end = std::chrono::steady_clock::now();
        state.ResumeTiming();
        calculator_seconds += std::chrono::duration<double>(middle - start).count();
        baseline_seconds += std::chrono::duration<double>(baseline_end - baseline_start).count();
    }
    if (error_pending()) state.SkipWithError("a runtime error was raised");
    state.counters["ratio_to_baseline"] = calculator_seconds / baseline_seconds;
}
BENCHMARK(BM_table_calculator)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace
