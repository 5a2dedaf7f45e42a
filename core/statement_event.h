// The step convention: after each step of the program logic, step_end(line). Only when
// event_pending is raised does a step pay for more than one load: statement_event then serves a
// pause, a stop request or a pending runtime error.
#pragma once

#include <cstdint>

#include "core/host_state.h"

namespace tervala {

// Thrown by dispatch_error to leave the interrupted step and enter the logic's error handler; the
// program thread's wrapper catches it and enters the main routine again, so however many errors
// are handled the stack does not grow. Code on the program thread therefore holds no resources
// across steps other than through RAII.
struct handler_reentry {};

// Serves the events raised during the step of `line`: waits while paused, parks the program
// thread when a stop is requested, and dispatches a pending runtime error with the step's line.
// Program thread only. May park for good or unwind to the program thread's wrapper.
void statement_event(int32_t line);

inline void step_end(int32_t line) {
    if (host_state.event_pending.load(std::memory_order_relaxed)) statement_event(line);
}

// For tests: a routine the program thread calls at the end of every step while it is installed
// (every step then ends through statement_event), with the step's line; it sees the page as the
// step left it. Null removes it.
using step_observer = void (*)(int32_t line);
void set_step_observer(step_observer observer);

// Marks the program thread as parked, waits for stop_now and then sleeps until the process ends.
[[noreturn]] void park_program_thread();

// Parks the program thread when the exit sequence has asked it to stop.
inline void park_if_stopping() {
    if (host_state.stop_now.load()) [[unlikely]]
        park_program_thread();
}

} // namespace tervala
