/*
 * Gives the runtime its time from POSIX calls: milliseconds on CLOCK_MONOTONIC since a reading
 * taken before main, sleeps that resume after interruption, and local calendar time.
 */
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

namespace tervala {
namespace {

int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are scaled to nanoseconds; 2 s and 500,000,000 ns give 2,500,000,000.
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Taken during static initialisation, before main runs.
const int64_t process_start_ns = monotonic_ns();

} // namespace

int64_t clock_ms() {
    // Integer division truncates: 1,999,999 ns reads as 1 ms.
    return (monotonic_ns() - process_start_ns) / 1'000'000;
}

void sleep_ms(uint32_t ms) {
    if (ms == 0) {
        yield_processor();
        return;
    }
    // 1,250 ms splits into 1 s and 250,000,000 ns.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
    // An interrupted nanosleep writes the time left into ts, so the loop sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void yield_processor() {
    sched_yield();
}

std::time_t calendar_now() {
    return std::time(nullptr);
}

local_time local_time_of(std::time_t t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

} // namespace tervala
