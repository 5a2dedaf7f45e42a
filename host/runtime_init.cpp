// The device-free start-up steps in their order, shared by the real program and the test host.
#include "host/runtime_init.h"

#include <cstdio>
#include <cstring>

#include "console/display_update.h"
#include "console/keyboard.h"
#include "console/screen_image.h"
#include "console/window_state.h"
#include "host/conventional_memory.h"
#include "host/display_loop.h"
#include "host/event_timer.h"
#include "host/host_hooks.h"
#include "host/runtime_clock.h"
#include "platform/folders.h"
#include "platform/process_exit.h"
#include "platform/threads.h"
#include "services/fixed_storage.h"
#include "services/return_points.h"
#include "services/runtime_error.h"
#include "text/rt_string.h"

namespace tervala {

startup_values_t startup_values;

namespace {

[[noreturn]] void startup_failure(int code, const char* cause) {
    std::fprintf(stderr, "tervala: %s\n", cause);
    process_exit(code);
}

void record_folders(bool change_to_program_folder) {
    startup_values.startup_folder = current_folder();
    if (!startup_values.startup_folder) raise_error(51);
    // An installed copy stays in the folder it was started from, where its user's tables are;
    // the build tree and a portable folder work in the executable's own folder.
    if (change_to_program_folder) {
        const std::string path = executable_path();
        const std::string folder = path.empty() ? std::string() : folder_of_executable(path);
        if (!folder.empty() && !is_installed_layout(folder)) change_folder(folder);
    }
    startup_values.program_folder = current_folder().value_or(std::string());
}

void start_audio() {
    if (host_hooks.audio_startup == nullptr) return;
    switch (host_hooks.audio_startup()) {
    case 0:
        return;
    case 111:
        startup_failure(111, "no audio output device could be opened (OpenAL)");
    default:
        startup_failure(222, "no audio context could be created on the audio device (OpenAL)");
    }
}

} // namespace

std::string join_arguments(int argc, char** argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    return joined;
}

// Each subsystem's start-up joins at its numbered place below; keep the order.
void runtime_init_core(int argc, char** argv, const startup_options& options) {
    // 1. The presentation's three frame slots go free; the window starts at 640 x 400.
    presentation_startup();
    window_state_reset();
    // 2. Internal lists: none are used by this system.
    // 3. Audio device and context.
    start_audio();
    // 4. Key-event table (nothing binds key events) and event-timer table.
    event_timer_startup();
    // 5. Static memory for variables and arrays; conventional memory cleared.
    fixed_storage_startup();
    return_points_startup();
    std::memset(conventional_memory, 0, conventional_memory_size);
    // 6. The string pools and the constant empty and one-space strings.
    strings_startup();
    // 7.-8. Startup folder, then the executable's folder becomes the current folder (not for an
    // installed copy).
    record_folders(options.change_to_program_folder);
    // 9. Command line.
    startup_values.command_line = join_arguments(argc, argv);
    // 10. Runtime clock.
    runtime_clock_sync(options.wait_for_clock_second);
    // 11. Initial key states: the key ring emptied, then what the device reports.
    keyboard_startup();
    if (host_hooks.initial_key_states != nullptr) host_hooks.initial_key_states();
    // 12. Palettes, fonts (built into the glyph tables) and text mode 0.
    screen_startup();
}

void runtime_start_threads(program_logic logic) {
    set_program_logic(logic);
    if (!start_thread(&program_thread_main, "tervala-program") ||
        !start_thread(&event_timer_loop, "tervala-timer") ||
        !start_thread(&display_loop, "tervala-display"))
        startup_failure(1, "a runtime thread could not be started");
}

} // namespace tervala
