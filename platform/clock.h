// Time as the runtime sees it: a monotonic millisecond counter that starts with the process,
// the calendar clock, and the sleeps every waiting loop is built from.
#pragma once

#include <cstdint>
#include <ctime>

namespace tervala {

// Wall-clock milliseconds since the process started (monotonic; unaffected by clock changes and
// independent of CPU time).
int64_t clock_ms();

// Sleeps the calling thread for ms milliseconds; 0 yields the processor.
void sleep_ms(uint32_t ms);

// Gives up the rest of the time slice.
void yield_processor();

// Seconds since the epoch, as the calendar clock reads now.
std::time_t calendar_now();

struct local_time {
    int hours;   // 0-23
    int minutes; // 0-59
    int seconds; // 0-60
};

// Local time of day of a calendar reading.
local_time local_time_of(std::time_t t);

} // namespace tervala
