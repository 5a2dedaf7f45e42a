// tervala-report's throughput: tables per second for a batch of 200 tables on one worker, on two
// and on all cores (items per second = tables per second; real time, since the work runs on
// worker threads). Two workers should reach at least 1.8 times the tables per second of one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "report/evaluation/report_runner.h"

using namespace tervala;

namespace {

constexpr int file_count = 20;
constexpr int table_count = 200; // each file ten times

// A 1-degree far-field table of gains gain(theta, phi) in dBi, two decimals.
template <class Gain> void write_table(const std::string& name, const Gain& gain) {
    std::string text;
    for (int k = 0; k < 9; ++k)
        text += " bench table\n";
    char line[64];
    for (int theta = 180; theta >= 0; --theta) {
        text += "\nAzimuth Pattern\n Deg                     Tot dB\n";
        for (int phi = 0; phi <= 360; ++phi) {
            std::snprintf(line, sizeof line, "%3d%22s%10.2f\n", phi, "", gain(theta, phi));
            text += line;
        }
    }
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// Twenty directional tables with different beam widths, written once into the temporary folder
// and removed at exit; the batch names each of them ten times.
struct bench_tables {
    std::vector<std::string> files, names;
    bench_tables() {
        std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        for (int t = 0; t < file_count; ++t) {
            const double n = 1 + t;
            std::string name = folder + "/tervala_report_bench_" + std::to_string(::getpid()) +
                               "_" + std::to_string(t) + ".txt";
            write_table(name, [n](int theta, int phi) {
                const double c = std::cos(theta * 3.141592653589793 / 180);
                const double db = c <= 0 ? -999.99
                                         : 10 * std::log10(2 * (n + 1)) + 10 * n * std::log10(c) +
                                               0.01 * (phi % 7);
                return db < -999.99 ? -999.99 : db;
            });
            files.push_back(name);
        }
        for (int t = 0; t < table_count; ++t)
            names.push_back(files[static_cast<std::size_t>(t % file_count)]);
    }
    ~bench_tables() {
        for (const std::string& name : files)
            std::remove(name.c_str());
    }
};

const std::vector<std::string>& tables() {
    static const bench_tables files;
    return files.names;
}

// Argument: workers, 0 for all cores.
void tables_per_second(benchmark::State& state) {
    const std::vector<std::string>& names = tables();
    unsigned workers = static_cast<unsigned>(state.range(0));
    state.SetLabel(std::to_string(workers == 0 ? all_cores() : workers) + " worker(s)");
    report_settings settings;
    settings.t_sky = 20;
    settings.t_earth = 290;
    for (auto _ : state) {
        int ok = 0;
        run_result_sets(names, settings, workers,
                          [&](result_set&& r) { ok += r.status == exit_code::ok; });
        if (ok != table_count) state.SkipWithError("a table failed");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * table_count);
}

} // namespace

BENCHMARK(tables_per_second)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->UseRealTime()
    ->MeasureProcessCPUTime() // CPU: all workers together, so CPU / 200 is the cost of a table
    ->Unit(benchmark::kMillisecond);
