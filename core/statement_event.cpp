// The end-of-step service: pause, stop and error dispatch.
#include "core/statement_event.h"

#include <atomic>

#include "core/runtime_error.h"
#include "platform/clock.h"

namespace tervala {

namespace {

// How often a paused program thread looks at its flags: quick to the eye once the pause ends.
constexpr uint32_t pause_poll_ms = 10;
constexpr uint32_t park_sleep_ms = 1000;

std::atomic<step_observer> observer{nullptr};

} // namespace

void set_step_observer(step_observer given) {
    observer.store(given);
    if (given != nullptr) host_state.event_pending.store(true);
}

void statement_event(int32_t line) {
    host_state.event_pending.store(false);
    if (const step_observer watching = observer.load()) {
        host_state.event_pending.store(true); // the next step ends here too
        watching(line);
    }
    for (;;) {
        if (host_state.stop_now.load()) park_program_thread();
        if (!host_state.paused.load()) break;
        sleep_ms(pause_poll_ms);
    }
    if (error_pending()) dispatch_error(line);
}

void park_program_thread() {
    host_state.program_parked.store(true);
    host_state.display_wake.notify(); // the exit sequence waits for this, not for a clock
    host_state.stop_now.wait(false);
    // The exit sequence ends the process soon after; until then the thread only sleeps.
    for (;;)
        sleep_ms(park_sleep_ms);
}

} // namespace tervala
