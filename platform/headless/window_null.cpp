// The window system of a headless run (the test host): no window, no device; every call does
// nothing, so the runtime above it runs unchanged.
#include "platform/audio_output.h"
#include "platform/frame_renderer.h"
#include "platform/window.h"

namespace tervala {

bool open_window_system(const window_events&, std::string& why) {
    why = "this build has no window system";
    return false;
}
void run_window(int32_t, int32_t, const char*) {
    for (;;) {
    }
}
void set_window_caption(const char*) {}
void resize_window(int32_t, int32_t) {}
void enter_full_screen() {}
void request_paint() {}
void show_back_buffer() {}
int32_t back_buffer_age() {
    return 0;
}
bool back_buffer_rows_showable() {
    return false;
}
void show_back_buffer_rows(int32_t, int32_t, int32_t, int32_t) {}
void wake_window() {}

bool draw_frame(const frame_view&, const frame_rows&, const frame_placement&, int32_t, int32_t,
                bool) {
    return false;
}

std::unique_ptr<audio_output> open_audio_output(audio_failure& failure) {
    failure = audio_failure::none;
    return silent_audio_output();
}

const char* audio_failure_text(audio_failure) {
    return "tervala: no audio output\n";
}

const char* audio_failure_box_text(audio_failure) {
    return "no audio output";
}

} // namespace tervala
