// The display thread: paces frame building, the audio service and the lock-key polling, and
// runs the exit sequence that ends the process.
#pragma once

namespace tervala {

// The display thread's routine; never returns (the exit sequence ends the process).
[[noreturn]] void display_loop();

// Stops the program and event-timer threads, waits until both have answered, closes all files,
// shuts the audio down and ends the process with host_state.exit_code.
[[noreturn]] void exit_sequence();

} // namespace tervala
