#pragma once

namespace tervala {

// Starts routine on a new detached thread with the default stack size and normal priority, named
// `name` (at most 15 characters; shown by ps and debuggers). Returns false when the thread could
// not be created.
bool start_thread(void (*routine)(), const char* name);

} // namespace tervala
