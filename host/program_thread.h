// The program thread: runs the program logic's main routine, enters it again when a runtime
// error is handed to the logic's own handler, and parks it for good when the process is to end.
#pragma once

#include "host/runtime.h"

namespace tervala {

// Runs logic on the calling thread, entering it again after each handler_reentry. When the
// logic returns, the thread parks (the window stays until closed).
[[noreturn]] void run_program_logic(program_logic& logic, runtime& rt);

} // namespace tervala
