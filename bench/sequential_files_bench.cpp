// Reading a full far-field table with sequential line input against a plain buffered
// std::getline loop over the same file, timed side by side in each iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>

#include "core/runtime_error.h"
#include "services/sequential_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int table_lines = 65893; // 9 + 181 blocks of 3 + 361

// A far-field table of the full size: free lines, block headers and data lines, CR LF ends.
std::string write_table(const fs::path& folder) {
    fs::create_directories(folder);
    std::string name = (folder / "farfield.txt").string();
    std::ofstream out(name, std::ios::binary);
    char line[160];
    for (int k = 0; k < 9; ++k)
        out << "Far-field table, free line " << k << "\r\n";
    int written = 9;
    for (int theta = 180; theta >= 0; --theta) {
        out << "\r\nTheta = " << theta << "\r\n  Phi     Theta    Tot_dB    Ver_dB    Hor_dB\r\n";
        written += 3;
        for (int phi = 0; phi <= 360; ++phi) {
            double gain = -20.0 + (theta * 7 + phi * 13) % 400 / 16.0;
            std::snprintf(line, sizeof line, "%3d %9.2f %9.2f  %9.3f %9.3f %9.3f %9.3f\r\n", phi,
                          90.0 - theta, static_cast<double>(phi), gain, gain - 3.0, gain - 4.5,
                          gain / 2.0);
            out << line;
            ++written;
        }
    }
    if (written != table_lines) std::abort();
    return name;
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t getline_pass(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::string line;
    int64_t bytes = 0;
    while (std::getline(in, line))
        bytes += static_cast<int64_t>(line.size());
    return bytes;
}

int64_t line_input_pass(const std::string& name) {
    tervala::sequential_file file;
    file.open_input(name);
    int64_t bytes = 0;
    for (int k = 0; k < table_lines; ++k)
        bytes += static_cast<int64_t>(file.line_input().size());
    file.close();
    return bytes;
}

void line_input_against_getline(benchmark::State& state) {
    fs::path folder = fs::temp_directory_path() / "tervala_bench_files";
    std::string name = write_table(folder);

    // Both the thread's CPU time (the ratio, robust on a loaded machine) and wall time.
    double getline_cpu = 0, line_input_cpu = 0, getline_wall = 0, line_input_wall = 0;
    bool line_input_first = false;
    for (auto _ : state) {
        // Alternate the order so that neither loop always finds the file freshly cached.
        for (int round = 0; round < 2; ++round) {
            bool line_input = (round == 0) == line_input_first;
            double cpu = thread_cpu_seconds();
            double wall = wall_seconds();
            if (line_input) {
                benchmark::DoNotOptimize(line_input_pass(name));
                line_input_cpu += thread_cpu_seconds() - cpu;
                line_input_wall += wall_seconds() - wall;
            } else {
                benchmark::DoNotOptimize(getline_pass(name));
                getline_cpu += thread_cpu_seconds() - cpu;
                getline_wall += wall_seconds() - wall;
            }
        }
        line_input_first = !line_input_first;
    }
    if (tervala::error_pending()) state.SkipWithError("a runtime error was raised");
    auto iterations = static_cast<double>(state.iterations());
    state.counters["getline_cpu_ms"] = getline_cpu * 1000 / iterations;
    state.counters["line_input_cpu_ms"] = line_input_cpu * 1000 / iterations;
    state.counters["ratio"] = line_input_cpu / getline_cpu;
    state.counters["wall_ratio"] = line_input_wall / getline_wall;
    fs::remove_all(folder);
}

BENCHMARK(line_input_against_getline)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
