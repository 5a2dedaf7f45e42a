// Starting the runtime's long-lived threads.
#pragma once

namespace tervala {

// Starts routine on a new detached thread with the default stack size and normal priority, named
// `name` (at most 15 characters; shown by ps and debuggers). False when no thread could be made.
bool start_thread(void (*routine)(), const char* name);

} // namespace tervala
