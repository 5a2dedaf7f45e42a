// The monotonic clock and sleeps on Windows.
#include "platform/clock.h"

#include <windows.h>

#include <timeapi.h>

namespace tervala {
namespace {

int64_t counter_frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

int64_t counter_now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Sleeps are made of the system timer's ticks, 15.6 ms unless a program asks for finer ones; the
// display loop's 1 ms settle and the 10 ms key waits need 1 ms ticks. Asked once, for the
// process's life, before main runs.
bool fine_timer_ticks() {
    return timeBeginPeriod(1) == TIMERR_NOERROR;
}

const int64_t frequency = counter_frequency();
const int64_t process_start = counter_now();
[[maybe_unused]] const bool fine_ticks = fine_timer_ticks();

} // namespace

int64_t clock_ms() {
    const int64_t elapsed = counter_now() - process_start;
    // Whole seconds and the rest apart, so that no product overflows however long it runs.
    return elapsed / frequency * 1000 + elapsed % frequency * 1000 / frequency;
}

void sleep_ms(uint32_t ms) {
    if (ms == 0) {
        SwitchToThread();
        return;
    }
    Sleep(ms);
}

} // namespace tervala
