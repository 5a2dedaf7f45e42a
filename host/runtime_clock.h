// The runtime's clock: the millisecond counter paired, once at start-up, with the local time of
// day so that later time-of-day readings count from that pair.
#pragma once

#include <cstdint>

namespace tervala {

// Reads the calendar clock and, when wait_for_second is set, waits until its second changes;
// then records the millisecond counter and the local time of day in milliseconds.
void runtime_clock_sync(bool wait_for_second);

// The display loop's per-pass update of the tick count.
void runtime_clock_tick();

// The tick count as of the last display-loop pass (milliseconds since process start).
int64_t runtime_clock_ticks();

// Milliseconds since local midnight, counted from the start-up pair (wraps at 24 hours).
int64_t time_of_day_ms();

} // namespace tervala
