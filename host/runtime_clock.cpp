/*
 * Keeps a time of day from one calendar reading paired with the millisecond counter, so later
 * readings move with the counter. A separate tick value is stamped when asked.
 */
#include "host/runtime_clock.h"

#include <atomic>

#include "platform/clock.h"

namespace tervala {
namespace {

std::atomic<int64_t> sync_counter_ms{0};
std::atomic<int64_t> sync_time_of_day_ms{0};
std::atomic<int64_t> ticks{0};

constexpr int64_t day_ms = 24 * 3600 * 1000;

} // namespace

void runtime_clock_sync(bool wait_for_second) {
    std::time_t now = calendar_now();
    if (wait_for_second) {
        const std::time_t start = now;
        // Waiting for the calendar second to change pairs the counter with the start of a second.
        while ((now = calendar_now()) == start)
            sleep_ms(1);
    }
    const int64_t counter = clock_ms();
    const local_time t = local_time_of(now);
    sync_counter_ms.store(counter);
    sync_time_of_day_ms.store((int64_t{t.hours} * 3600 + t.minutes * 60 + t.seconds) * 1000);
    ticks.store(counter);
}

void runtime_clock_tick() {
    ticks.store(clock_ms());
}

int64_t runtime_clock_ticks() {
    return ticks.load();
}

int64_t time_of_day_ms() {
    const int64_t elapsed = clock_ms() - sync_counter_ms.load();
    // This wraps at midnight. Synced at 23:59:59, a reading 2000 ms later gives 1000.
    return (sync_time_of_day_ms.load() + elapsed) % day_ms;
}

} // namespace tervala
