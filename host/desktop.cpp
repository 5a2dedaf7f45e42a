// Start-up of the desktop program: window system, runtime, threads, window.
#include "host/desktop.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "console/presenter.h"
#include "core/host_state.h"
#include "host/display_loop.h"
#include "host/program_thread.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/process_exit.h"
#include "platform/signals.h"
#include "platform/threads.h"
#include "platform/window.h"

namespace tervala {

namespace {

// The window events and the threads reach the runtime through these; set once before anything
// else runs.
runtime* the_runtime = nullptr;
program_logic* the_logic = nullptr;

void paint() {
    paint_window(the_runtime->con);
}
void woken() {
    if (auto caption = the_runtime->caption.take()) set_window_caption(caption->c_str());
    refresh_window(the_runtime->con);
}
void resized(int32_t width, int32_t height) {
    window_resized(the_runtime->con, width, height);
}
void key_down(int32_t code) {
    the_runtime->con.keys.key_down(code);
}
void key_up(int32_t code) {
    the_runtime->con.keys.key_up(code);
}
bool shift_held() {
    return the_runtime->con.keys.shift_held();
}
// The close button, and a request to terminate: both end the program through the exit sequence.
// Also called from a signal handler: a lock-free store only; the display thread sees it within
// its longest sleep.
void close_requested() {
    host_state.close_request.store(true);
}
void close_button() {
    close_requested();
    host_state.display_wake.notify();
}
void record_trap() {
    host_state.trapped.store(true);
    host_state.event_pending.store(true);
}

thread_local bool on_display_thread = false;

// The window system failed for good: the exit sequence ends the process (the sound device closed
// first) with exit code 1. On the display thread it runs here; any other thread waits for it.
[[noreturn]] void window_lost(const char* why) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) std::fprintf(stderr, "tervala: %s\n", why);
    host_state.window_lost.store(true);
    host_state.display_wake.notify();
    if (on_display_thread) exit_sequence(*the_runtime);
    for (;;)
        sleep_ms(1000);
}

void program_thread() {
    run_program_logic(*the_logic, *the_runtime);
}
void display_thread() {
    on_display_thread = true;
    display_loop(*the_runtime);
}

[[noreturn]] void startup_failure(int code, const char* cause) {
    std::fprintf(stderr, "tervala: %s\n", cause);
    process_exit(code);
}

// Relative table names are found beside the program when it runs from its build or a portable
// folder: the executable's folder becomes the current folder. An installed copy stays in the
// folder it was started from, where its user's tables are.
void enter_program_folder() {
    const std::string path = executable_path();
    if (path.empty()) return;
    const std::string folder = folder_of_executable(path);
    if (!is_installed_layout(folder)) change_folder(folder);
}

} // namespace

int run_desktop_program(program_logic& logic) {
    const window_events events{&paint,  &woken,      &resized,      &key_down,
                               &key_up, &shift_held, &close_button, &window_lost};
    std::string why;
    if (!open_window_system(events, why)) {
        std::fprintf(stderr, "tervala: %s\n", why.c_str());
        return 1;
    }
    // Never destroyed: the exit sequence ends the process under running threads.
    the_runtime = new runtime;
    the_logic = &logic;
    runtime& rt = *the_runtime;

    // The window first, the rest behind it: the display thread opens the sound device, and the
    // window thread reports the keys already held once the window exists.
    enter_program_folder();
    rt.con.keys.reset();
    on_arithmetic_trap(&record_trap);
    on_termination_request(&close_requested);

    if (!start_thread(&program_thread, "tervala-program") ||
        !start_thread(&display_thread, "tervala-display"))
        startup_failure(1, "a runtime thread could not be started");
    run_window(start_width, start_height, rt.caption.current().c_str());
}

} // namespace tervala
