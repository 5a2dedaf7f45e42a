#pragma once

#include "host/program_thread.h"

namespace tervala {

// The process entry's start-up: prepares the runtime, starts the program thread running logic
// and the two service threads, opens the 640 x 400 window and enters freeglut's loop. The process
// ends in the exit sequence, also if freeglut's loop should return (the routine then raises the
// close request and waits). Without an X display it says so in one line on standard error and
// ends with exit code 1.
int runtime_startup(int argc, char** argv, program_logic logic);

// Whether the OpenGL driver offers framebuffer objects (known once the window exists).
bool framebuffer_objects_available();

} // namespace tervala
