// The timed pause of the program logic.
#pragma once

#include <cstdint>

namespace tervala {

// What a pause needs from its surroundings: a millisecond clock, a sleep, and the statement
// event served between sleeps.
struct delay_services {
    int64_t (*clock_ms)();
    void (*sleep_ms)(int32_t ms);
    void (*serve_events)();
};

// Waits `seconds` (0 to 2147483.647, else error 5) in sleeps of at most 9 ms, serving the
// statement event between them so that pause and stop still act. Keys typed meanwhile stay in
// the key ring. Returns at once while an error is pending. Program thread only.
void delay_seconds(double seconds);
void delay_seconds(double seconds, const delay_services& services);

// Makes delay_seconds(seconds) use other services, e.g. a clock that runs ahead for tests; null
// restores the real clock.
void set_delay_services(const delay_services* services);

} // namespace tervala
