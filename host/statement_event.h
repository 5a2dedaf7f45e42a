// The step convention: after each step of the program logic, step_end(line). Only when
// event_pending is raised does the step pay for more than one load: statement_event then serves
// a pause, a stop request or a pending runtime error.
#pragma once

#include <cstdint>

#include "host/host_state.h"

namespace tervala {

// Serves the events raised during the step of `line`: waits while suspended (10 ms polls),
// parks the program thread when a stop is requested, and dispatches a pending runtime error with
// the step's location. Program thread only. May not return (park) or may unwind to the program
// thread's wrapper (handler entry).
void statement_event(int32_t line, int32_t include_line, const char* include_file);

inline void step_end(int32_t line) {
    if (host_state.event_pending.load(std::memory_order_relaxed) != 0)
        statement_event(line, 0, nullptr);
}

} // namespace tervala
