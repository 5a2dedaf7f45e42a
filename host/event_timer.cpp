#include "host/event_timer.h"

#include <array>
#include <cstdint>

#include "host/host_state.h"
#include "platform/clock.h"

namespace tervala {
namespace {

struct event_timer_slot {
    bool enabled = false;
    int64_t period_ms = 0;
    int64_t due_ms = 0;
};

std::array<event_timer_slot, 1> event_timers;

// Raises event_pending for every enabled timer that is due; the statement event would serve it.
// Returns whether any timer is enabled.
bool check_event_timers() {
    bool any_enabled = false;
    for (event_timer_slot& slot : event_timers) {
        if (!slot.enabled) continue;
        any_enabled = true;
        const int64_t now = clock_ms();
        if (now < slot.due_ms) continue;
        slot.due_ms = now + slot.period_ms;
        host_state.event_pending.store(1);
    }
    return any_enabled;
}

// With no timer bound the thread only watches for the stop, which the exit sequence polls for
// every 16 ms anyway; a millisecond's polling would cost an idle program a thousand wake-ups a
// second.
constexpr uint32_t bound_poll_ms = 1;
constexpr uint32_t idle_poll_ms = 16;

} // namespace

void event_timer_startup() {
    event_timers.fill({});
}

void event_timer_loop() {
    for (;;) {
        sleep_ms(check_event_timers() ? bound_poll_ms : idle_poll_ms);
        if (host_state.stop_now.load() != 0) {
            host_state.threads_finished.fetch_or(2);
            return;
        }
    }
}

} // namespace tervala
