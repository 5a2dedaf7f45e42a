// The number conversions of a table and its results: the gain field of every data line read as
// a number, and singles written in their shortest form.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/number_to_text.h"
#include "text/string_to_number.h"

namespace {

using namespace tervala;

// Gain fields as tables carry them: ten characters, two or three places, some negative.
std::vector<std::string> gain_fields() {
    std::vector<std::string> fields;
    char text[32];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(text, sizeof text, i % 3 == 0 ? "%10.3f" : "%10.2f",
                      -40.0 + (i * 37 % 5000) / 97.0);
        fields.emplace_back(text);
    }
    return fields;
}

void BM_gain_field_to_number(benchmark::State& state) {
    const std::vector<std::string> fields = gain_fields();
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(string_to_number(fields[k]));
        k = k + 1 == fields.size() ? 0 : k + 1;
    }
}
BENCHMARK(BM_gain_field_to_number);

void BM_single_to_text(benchmark::State& state) {
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(string_from_single(static_cast<float>(i % 100000) * 0.25f));
        ++i;
    }
}
BENCHMARK(BM_single_to_text);

} // namespace
