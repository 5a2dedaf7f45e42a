// The audio device: opened once during start-up, closed by the exit sequence.
#pragma once

namespace tervala {

// Opens the default device and makes a context current, then routes the sound streams to it.
// Ends the process with exit code 111 when no device can be opened and 222 when no context can
// be created, each after one line on standard error.
void audio_startup();

// Closes the device; a recording driver finishes its output here.
void audio_shutdown();

} // namespace tervala
