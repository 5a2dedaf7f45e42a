// The display thread's loop and the exit sequence.
//
// The thread sleeps until it has something to do: a changed page (host_state.display_wake), the
// cursor's next blink, a tone to feed, a close or exit request. It builds at most one frame every
// frame_interval_ms, as a person can see, and feeds the sound device every pass while tones play.
#include "host/display_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/process_exit.h"
#include "platform/standard_error.h"
#include "platform/window.h"

namespace tervala {

namespace {

constexpr int64_t frame_interval_ms = 32; // about 30 frames a second at most
constexpr int64_t sound_pass_ms = 16;     // while tones play: the device's queue stays fed
constexpr int64_t idle_look_ms = 250;     // a look when nothing rings: lock keys, signals' requests
constexpr int64_t rest_after_ms = 1000;   // the sound device may stop after this long unused

// Opens the sound device; without one the process ends with its exit code. A person who does not
// see standard error (a desktop start, a GUI program on Windows) is told in a message box first.
void open_sound(runtime& rt) {
    if (rt.audio) return;
    audio_failure failure = audio_failure::none;
    rt.audio = open_audio_output(failure);
    if (failure == audio_failure::none) return;
    std::fputs(audio_failure_text(failure), stderr);
    if (!standard_error_is_terminal())
        platform_message_box(audio_failure_box_text(failure), audio_failure_caption, box_style::ok);
    process_exit(static_cast<int>(failure));
}

} // namespace

void display_loop(runtime& rt) {
    // The window is up by now or on its way: the sound device opens behind it.
    open_sound(rt);
    rt.con.keys.poll_lock_keys();
    int64_t last_frame_ms = clock_ms() - frame_interval_ms;
    int64_t last_sound_ms = clock_ms();
    bool sound_resting = false;
    bool frame_wanted = true;
    for (;;) {
        int64_t now = clock_ms();
        int64_t wait = idle_look_ms;
        if (rt.tones.active())
            wait = sound_pass_ms;
        else if (!sound_resting)
            wait = std::max<int64_t>(0, last_sound_ms + rest_after_ms - now);
        if (rt.con.page.cursor_visible())
            wait = std::min(wait, frame_builder::next_blink_change(now) - now);
        if (frame_wanted)
            wait = std::min(wait, std::max<int64_t>(0, last_frame_ms + frame_interval_ms - now));
        if (host_state.display_wake.wait_for(std::chrono::milliseconds(wait))) frame_wanted = true;

        if (host_state.close_request.load() || host_state.exit_requested.load() ||
            host_state.window_lost.load())
            exit_sequence(rt);
        if (host_state.trapped.load()) critical_error(error_code::division_by_zero);

        now = clock_ms();
        if (rt.tones.active()) {
            rt.tones.update(*rt.audio);
            last_sound_ms = now;
            sound_resting = false;
        } else if (!sound_resting && now >= last_sound_ms + rest_after_ms) {
            rt.audio->rest();
            sound_resting = true;
        }

        // The cursor's blink shows as a new frame; changes quicker than a person can see are
        // shown together.
        if (frame_builder::next_blink_change(last_frame_ms) <= now) frame_wanted = true;
        if (frame_wanted && now >= last_frame_ms + frame_interval_ms) {
            frame_wanted = false;
            last_frame_ms = now;
            if (rt.con.builder.build(now)) wake_window();
        }
        rt.con.keys.poll_lock_keys();
    }
}

void exit_sequence(runtime& rt) {
    host_state.stop_now.store(true);
    host_state.stop_now.notify_all();
    host_state.event_pending.store(true);
    rt.con.keys.interrupt_wait();
    // The program thread rings display_wake as it parks: the wait ends then, on a loaded
    // machine too, rather than at the next look.
    const int64_t deadline = clock_ms() + exit_wait_ms;
    for (int64_t now = clock_ms(); !host_state.program_parked.load() && now < deadline;
         now = clock_ms())
        host_state.display_wake.wait_for(std::chrono::milliseconds(deadline - now));
    // A program thread that never parked may still be using its file; the process's end
    // closes it.
    if (host_state.program_parked.load()) rt.file.close_at_end();
    rt.audio.reset();
    process_exit(host_state.window_lost.load() ? 1 : 0);
}

} // namespace tervala
