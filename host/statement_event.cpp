/*
 * Serves step_end's slow path: waits out a pause or parks on a stop, then hands a pending runtime
 * error to dispatch_error with the step's location.
 */
#include "host/statement_event.h"

#include "host/program_thread.h"
#include "platform/clock.h"
#include "services/runtime_error.h"

namespace tervala {

void statement_event(int32_t line, int32_t include_line, const char* include_file) {
    // Cleared first, so an event raised during this call is seen at the next step.
    host_state.event_pending.store(0);
    for (;;) {
        if (host_state.stop_now.load() != 0) park_program_thread();
        // Only bit 0 of suspended pauses; each 10 ms poll rechecks stop_now.
        if ((host_state.suspended.load() & 1) == 0) break;
        sleep_ms(10);
    }
    if (error_state.pending_error != 0) {
        error_state.error_step_line = line;
        error_state.error_include_line = include_line;
        error_state.error_include_file = include_file;
        dispatch_error();
    }
}

} // namespace tervala
