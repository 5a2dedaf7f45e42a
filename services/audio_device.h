#pragma once

#include <cstdint>

namespace tervala {

// Opens the default audio device, creates and selects a context on it and routes the sound
// streams to it. Returns 0, or the process exit code the start-up ends with: 111 when no device
// opens, 222 when no context can be created.
int32_t audio_startup();

// Releases the context and closes the device (lets a file-writing driver finish its output).
void audio_shutdown();

} // namespace tervala
