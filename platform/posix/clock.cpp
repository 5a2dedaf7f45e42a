// The monotonic clock and sleeps on POSIX.
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

namespace tervala {
namespace {

int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Taken during static initialisation, before main runs.
const int64_t process_start_ns = monotonic_ns();

} // namespace

int64_t clock_ms() {
    return (monotonic_ns() - process_start_ns) / 1'000'000;
}

void sleep_ms(uint32_t ms) {
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

} // namespace tervala
