// The flags through which the window, program and display threads cooperate.
//
// No lock guards them: each is a single word that one side raises and others look at, so every
// access is a whole-word atomic one. Who writes and who reads:
// - event_pending: raised by raise_error and the exit sequence (and the pause key); the program
//   thread looks at it after every step and clears it in statement_event.
// - paused: set by the pause key, cleared by the next key (both in the keyboard intake); the
//   program thread waits in statement_event while it is set, and the window shows no new frame.
// - exit_requested: raised by the program's own end, the break key and a declined error report;
//   the display thread then runs the exit sequence.
// - close_request: raised by the window's close button; the display thread runs the exit sequence.
// - stop_now: raised by the exit sequence; the program thread parks at its next look.
// - program_parked: raised by the program thread once it is parked, with display_wake rung; the
//   exit sequence waits for it.
// - trapped: raised by the arithmetic-trap handler; the display thread shows the critical box.
// - window_lost: raised by whichever thread finds the window system failed for good (the X
//   server gone); the display thread runs the exit sequence, which then ends with exit code 1.
// Once raised a flag stays raised, except event_pending and paused. Writers that publish data
// before raising a flag use release stores and readers acquire loads (the defaults); a late read
// only delays the reaction to the next look.
//
// The display thread sleeps between passes; whoever gives it work (a changed page, a tone, a close
// or exit request) rings display_wake, so it reacts at once rather than at its next look. The
// program thread waits for stop_now with stop_now.wait(false); the exit sequence notifies it.
#pragma once

#include <atomic>

#include "core/wake_signal.h"

namespace tervala {

struct host_state_t {
    std::atomic<bool> event_pending{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> exit_requested{false};
    std::atomic<bool> close_request{false};
    std::atomic<bool> stop_now{false};
    std::atomic<bool> program_parked{false};
    std::atomic<bool> trapped{false};
    std::atomic<bool> window_lost{false};
    wake_signal display_wake; // rung when the display thread has work

    // Back to the start values; only while no other thread of the runtime runs.
    void reset();
};

// The one instance, shared by every thread of the process.
extern host_state_t host_state;

} // namespace tervala
