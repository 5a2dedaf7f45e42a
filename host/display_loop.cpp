// The display thread's loop and the exit sequence.
#include "host/display_loop.h"

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "platform/clock.h"
#include "platform/process_exit.h"
#include "platform/window.h"

namespace tervala {

namespace {

// One pass every 16 ms: frames on every other pass (about 30 a second), the keys the window
// misses on the passes between.
constexpr uint32_t pass_sleep_ms = 15;
constexpr uint32_t pass_settle_ms = 1;
constexpr uint32_t park_poll_ms = 16;

} // namespace

void display_loop(runtime& rt) {
    bool frame_pass = false;
    for (;;) {
        if (host_state.close_request.load()) exit_sequence(rt);
        sleep_ms(pass_sleep_ms);
        sleep_ms(pass_settle_ms);
        if (host_state.exit_requested.load()) exit_sequence(rt);
        if (host_state.trapped.load()) critical_error(error_code::division_by_zero);
        if (rt.audio) rt.tones.update(*rt.audio);
        frame_pass = !frame_pass;
        if (frame_pass) {
            if (rt.con.builder.build()) wake_window();
            rt.con.builder.blink_tick();
        } else {
            poll_system_keys();
            rt.con.keys.poll_lock_keys();
        }
    }
}

void exit_sequence(runtime& rt) {
    host_state.stop_now.store(true);
    host_state.event_pending.store(true);
    const int64_t deadline = clock_ms() + exit_wait_ms;
    while (!host_state.program_parked.load() && clock_ms() < deadline)
        sleep_ms(park_poll_ms);
    // A program thread that never parked may still be using its files; the process's end
    // closes them.
    if (host_state.program_parked.load()) rt.files.close_all();
    rt.audio.reset();
    process_exit(0);
}

} // namespace tervala
