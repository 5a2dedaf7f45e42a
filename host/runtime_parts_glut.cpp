/*
 * Binds the device-backed hooks (audio start-up, shutdown and per-pass sound update, system key
 * start-up and lock-key poll) and the freeglut callbacks for drawing, the redisplay timer,
 * resizing and keys.
 */
#include "console/key_callbacks.h"
#include "console/render_frame.h"
#include "host/host_hooks.h"
#include "host/runtime_parts.h"
#include "host/window_callbacks.h"
#include "services/audio_device.h"
#include "services/sound_stream.h"

namespace tervala {

// Must run before runtime_init_core, whose audio and initial-key steps call these hooks and are
// skipped while they are null.
void install_device_parts() {
    host_hooks.audio_startup = &audio_startup;
    host_hooks.audio_shutdown = &audio_shutdown;
    host_hooks.sound_update = &sound_update;
    host_hooks.initial_key_states = &system_keys_startup;
    host_hooks.lock_key_poll = &system_keys_poll;
    window_callbacks.display = &render_frame;
    window_callbacks.timer = &redisplay_timer;
    window_callbacks.reshape = &window_reshaped;
    window_callbacks.keyboard = &keyboard_callback;
    window_callbacks.keyboard_up = &keyboard_up_callback;
    window_callbacks.special = &special_callback;
    window_callbacks.special_up = &special_up_callback;
    // Called once the GL context is current, before the callbacks are registered.
    window_callbacks.window_ready = &system_keys_watch_window;
}

} // namespace tervala
