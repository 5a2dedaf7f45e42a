// The work other subsystems plug into the host's frame: start-up steps that need a device, the
// display loop's per-pass calls and the exit sequence's shutdown calls. Start-up fills the table
// before any thread starts; a null entry is skipped. The headless test host leaves the device
// entries (audio, lock keys) empty.
#pragma once

#include <cstdint>

namespace tervala {

struct host_hooks_t {
    // Start-up: opens the audio device and context; 0, or the exit code 111 (no device) or 222
    // (no context), which start-up ends the process with after one line on standard error.
    int32_t (*audio_startup)() = nullptr;
    // Start-up, after the key ring is emptied: reports the modifier keys already down and the
    // lock states already on.
    void (*initial_key_states)() = nullptr;

    // Display loop, every pass: serves the audio stream.
    void (*sound_update)() = nullptr;
    // Display loop, every second pass while auto_display is non-zero: builds a new frame.
    void (*display_update)() = nullptr;
    // Display loop, every second pass: advances the blink counter.
    void (*blink_tick)() = nullptr;
    // Display loop, the other passes: compares the lock-key states with held_keys.
    void (*lock_key_poll)() = nullptr;

    // Exit sequence, after the program thread has parked: closes all open files.
    void (*close_all_files)() = nullptr;
    // Exit sequence, after the files: closes the audio device.
    void (*audio_shutdown)() = nullptr;
};

extern host_hooks_t host_hooks;

} // namespace tervala
