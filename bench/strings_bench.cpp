// Statements that build, concatenate, cut, compare, assign and print strings, in a loop. In the
// steady state they must not reach the general allocator: every malloc, calloc and realloc of
// this binary is counted while the loop runs (operator new ends in malloc too), and a non-zero
// count fails the benchmark.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "text/number_to_text.h"
#include "text/rt_string.h"
#include "text/string_functions.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<uint64_t> allocator_calls{0};

void note_call() {
    if (counting.load(std::memory_order_relaxed)) {
        allocator_calls.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
    note_call();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    note_call();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
    note_call();
    return __libc_realloc(block, size);
}
void free(void* block) noexcept {
    __libc_free(block);
}
}

namespace {

using namespace tervala;

// One statement of each kind the calculator runs: an assignment of a built line, a condition
// on a part of it, and a print of a number through a throw-away permanent string.
void run_statements(rt_string* line, int32_t i) {
    uint32_t mark = string_temp_mark();
    auto gain = static_cast<float>(i % 1000) * 0.25f;
    rt_string* kelvin = string_concat(string_from_single(gain), string_new_literal(" K"));
    rt_string* label = string_concat(string_left(kelvin, 6), string_space(2));
    string_assign(line, string_concat(label, string_mid(string_from_int32(i), 2, 3, true)));
    string_cleanup(mark, 0);

    int32_t same =
        string_cleanup(mark, string_equal(string_right(line, 2), string_new_literal("K ")));
    benchmark::DoNotOptimize(same);
    int32_t at = string_cleanup(mark, string_instr(1, line, string_new_literal("K"), true));
    benchmark::DoNotOptimize(at);

    rt_string* printed = string_new(0, false);
    string_assign(printed, string_concat(string_from_double(i * 0.001), string_space_constant()));
    benchmark::DoNotOptimize(printed->data[0]);
    string_free(printed);
    string_cleanup(mark, 0);
}

// True when a malloc through the replaced entry point is seen by the counter.
bool counter_is_hooked() {
    void* (*volatile allocate)(std::size_t) = malloc;
    allocator_calls = 0;
    counting = true;
    void* block = allocate(64);
    counting = false;
    free(block);
    return allocator_calls.load() == 1;
}

void strings_statement_loop(benchmark::State& state) {
    if (!counter_is_hooked()) {
        state.SkipWithError("the allocator counter does not see malloc");
        return;
    }
    strings_startup();
    rt_string* line = string_new(0, false);
    int32_t i = 0;
    // Warm-up: lets the lists, the free stack and the heap reach their working sizes.
    for (; i < 200000; ++i) {
        run_statements(line, i);
    }

    allocator_calls = 0;
    counting = true;
    for (auto _ : state) {
        run_statements(line, i++);
    }
    counting = false;

    string_free(line);
    uint64_t calls = allocator_calls.load();
    state.counters["allocator_calls"] = static_cast<double>(calls);
    // Four statements per iteration.
    state.counters["time_per_statement"] = benchmark::Counter(
        4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (calls != 0) state.SkipWithError("the general allocator was called in the steady state");
}

BENCHMARK(strings_statement_loop);

} // namespace
