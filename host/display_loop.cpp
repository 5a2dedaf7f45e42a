#include "host/display_loop.h"

#include "host/host_hooks.h"
#include "host/host_state.h"
#include "host/runtime_clock.h"
#include "platform/clock.h"
#include "platform/process_exit.h"

namespace tervala {
namespace {

void call(void (*hook)()) {
    if (hook != nullptr) hook();
}

} // namespace

void display_loop() {
    bool toggle = false;
    for (;;) {
        if (host_state.close_request.load() != 0) exit_sequence();
        runtime_clock_tick();
        sleep_ms(15);
        sleep_ms(1);
        if (host_state.exit_requested.load() != 0) exit_sequence();
        call(host_hooks.sound_update);
        toggle = !toggle;
        if (toggle) {
            if (host_state.auto_display.load() != 0) call(host_hooks.display_update);
            call(host_hooks.blink_tick);
        } else {
            call(host_hooks.lock_key_poll);
        }
    }
}

void exit_sequence() {
    host_state.stop_now.store(1);
    host_state.event_pending.store(1);
    while (host_state.threads_finished.load() != 3)
        sleep_ms(16);
    call(host_hooks.close_all_files);
    call(host_hooks.audio_shutdown);
    process_exit(host_state.exit_code.load());
}

} // namespace tervala
