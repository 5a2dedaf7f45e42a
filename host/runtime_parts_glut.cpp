#include "console/render_frame.h"
#include "host/host_hooks.h"
#include "host/runtime_parts.h"
#include "host/window_callbacks.h"
#include "services/audio_device.h"
#include "services/sound_stream.h"

namespace tervala {

void install_device_parts() {
    host_hooks.audio_startup = &audio_startup;
    host_hooks.audio_shutdown = &audio_shutdown;
    host_hooks.sound_update = &sound_update;
    // host_hooks.lock_key_poll: the keyboard.
    window_callbacks.display = &render_frame;
    window_callbacks.timer = &redisplay_timer;
    window_callbacks.reshape = &window_reshaped;
    // window_callbacks.keyboard, .keyboard_up, .special, .special_up: the keyboard.
}

} // namespace tervala
