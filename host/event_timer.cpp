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
void check_event_timers() {
    for (event_timer_slot& slot : event_timers) {
        if (!slot.enabled) continue;
        const int64_t now = clock_ms();
        if (now < slot.due_ms) continue;
        slot.due_ms = now + slot.period_ms;
        host_state.event_pending.store(1);
    }
}

} // namespace

void event_timer_startup() {
    event_timers.fill({});
}

void event_timer_loop() {
    for (;;) {
        check_event_timers();
        sleep_ms(1);
        if (host_state.stop_now.load() != 0) {
            host_state.threads_finished.fetch_or(2);
            return;
        }
    }
}

} // namespace tervala
