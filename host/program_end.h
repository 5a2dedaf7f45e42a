// The two ends of the program logic. Both hand the end of the process to the display thread's
// exit sequence through exit_requested and park the program thread. Program thread only.
#pragma once

#include "host/runtime.h"

namespace tervala {

// Closes the file, shows "Press any key to continue" on the bottom row (the rest of the screen
// untouched), discards keys typed before it and waits for a new key, then ends.
[[noreturn]] void end_program(runtime& rt);

// Ends at once.
[[noreturn]] void exit_program();

} // namespace tervala
