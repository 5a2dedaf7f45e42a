// The cross-thread flags.
#include "core/host_state.h"

namespace tervala {

host_state_t host_state;

// Lowers every flag; display_wake is left as it is.
void host_state_t::reset() {
    event_pending = false;
    paused = false;
    exit_requested = false;
    close_request = false;
    stop_now = false;
    program_parked = false;
    trapped = false;
    window_lost = false;
}

} // namespace tervala
