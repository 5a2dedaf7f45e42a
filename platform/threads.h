#pragma once

namespace tervala {

// Starts routine on a new detached thread with the default stack size and normal priority.
// Returns false when the thread could not be created.
bool start_thread(void (*routine)());

} // namespace tervala
