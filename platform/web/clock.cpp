// The monotonic clock in a browser. A page must not block, so a sleep waits on the clock itself.
#include "platform/clock.h"

#include <chrono>

namespace tervala {

namespace {

using monotonic = std::chrono::steady_clock;

const monotonic::time_point process_start = monotonic::now();

} // namespace

int64_t clock_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(monotonic::now() - process_start)
        .count();
}

void sleep_ms(uint32_t ms) {
    const monotonic::time_point until = monotonic::now() + std::chrono::milliseconds(ms);
    while (monotonic::now() < until) {
    }
}

} // namespace tervala
