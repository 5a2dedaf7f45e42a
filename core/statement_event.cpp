// The end-of-step service: pause, stop and error dispatch.
#include "core/statement_event.h"

#include "core/runtime_error.h"
#include "platform/clock.h"

namespace tervala {

namespace {

// How often a paused or parked program thread looks at its flags: well within the exit
// sequence's own wait, and seldom enough to cost nothing.
constexpr uint32_t pause_poll_ms = 10;
constexpr uint32_t park_poll_ms = 16;

} // namespace

void statement_event(int32_t line) {
    host_state.event_pending.store(false);
    for (;;) {
        if (host_state.stop_now.load()) park_program_thread();
        if (!host_state.paused.load()) break;
        sleep_ms(pause_poll_ms);
    }
    if (error_pending()) dispatch_error(line);
}

void park_program_thread() {
    host_state.program_parked.store(true);
    while (!host_state.stop_now.load())
        sleep_ms(park_poll_ms);
    for (;;)
        sleep_ms(park_poll_ms);
}

} // namespace tervala
