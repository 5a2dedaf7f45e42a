// The display thread: paces frame building, the sound device and the keys the window misses, and
// runs the exit sequence that ends the process.
#pragma once

#include "host/runtime.h"

namespace tervala {

// The display thread's routine; never returns (the exit sequence ends the process).
[[noreturn]] void display_loop(runtime& rt);

// Stops the program thread and waits until it has parked (at most exit_wait_ms: a program thread
// blocked in the operating system must not keep the window open), closes the file, shuts the
// sound device down and ends the process with exit code 0, or 1 once the window was lost.
[[noreturn]] void exit_sequence(runtime& rt);

inline constexpr int64_t exit_wait_ms = 500;

} // namespace tervala
