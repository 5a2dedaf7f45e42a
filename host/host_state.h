// The flags through which the window, program, display and event-timer threads cooperate.
//
// No lock guards them. Each is a single word that one thread raises and others poll with short
// sleeps, so every access is a whole-word atomic one. Once raised a flag stays raised, except
// `event_pending` (cleared by the program thread in statement_event) and bit 0 of `suspended`
// (toggled by the keyboard intake). Writers that publish data before raising a flag use release
// stores and readers use acquire loads; plain polls may be relaxed, since a late read only delays
// the reaction by one poll.
#pragma once

#include <atomic>
#include <cstdint>

namespace tervala {

struct host_state_t {
    std::atomic<int32_t> event_pending{0};     // program thread calls statement_event at step end
    std::atomic<uint8_t> suspended{0};         // bit 0: paused by the pause key until the next key
    std::atomic<uint8_t> exit_requested{0};    // program end, break key, declined error report
    std::atomic<uint32_t> close_request{0};    // bit 0: the window's close button
    std::atomic<uint8_t> stop_now{0};          // raised by the exit sequence; program thread parks
    std::atomic<uint32_t> threads_finished{0}; // bit 0 program parked, bit 1 event timer ended
    std::atomic<int32_t> auto_display{1};      // frames are built only while non-zero; -1: one more
    std::atomic<int32_t> window_created{0};    // set once the window exists
    std::atomic<double> display_rate{60.0};    // window timer period derives from it
    std::atomic<int32_t> exit_code{0};         // handed to the process exit by the exit sequence
};

extern host_state_t host_state;

} // namespace tervala
