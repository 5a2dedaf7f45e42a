// The process entry of a desktop program: the runtime, its threads and the window.
#pragma once

#include "host/runtime.h"

namespace tervala {

// Prepares the runtime, starts the program thread running logic and the display thread, opens
// the 640 x 400 window and runs its event loop on the calling thread for the rest of the process,
// which ends in the exit sequence. Returns only when the process cannot start: 1 without a
// display (after one line on standard error); the sound device's exit codes 111 and 222 end the
// process the same way.
int run_desktop_program(program_logic& logic);

} // namespace tervala
