#pragma once

namespace tervala {

// Prepares the event-timer table: one slot, disabled (nothing binds a timer).
void event_timer_startup();

// The event-timer thread: checks the table every millisecond while a timer is enabled (every
// 16 ms otherwise) and ends, marking bit 1 of threads_finished, once stop_now is raised.
void event_timer_loop();

} // namespace tervala
