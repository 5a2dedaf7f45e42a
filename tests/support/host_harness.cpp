#include "host_harness.h"

#include <atomic>
#include <gtest/gtest.h>

#include "host/display_loop.h"
#include "host/event_timer.h"
#include "host/host_hooks.h"
#include "host/host_state.h"
#include "host/runtime_parts.h"
#include "platform/clock.h"
#include "platform/process_exit.h"
#include "services/runtime_error.h"

namespace tervala::test {
namespace {

std::atomic<int> recorded_exit{-1};
std::atomic<bool> program_returned{false};

void record_exit(int code) {
    int none = -1;
    recorded_exit.compare_exchange_strong(none, code);
    throw process_ended{code};
}

// The thread that "ended the process" is gone; the program thread answers the exit sequence as
// if it had parked, so the display thread can finish the run.
void program_thread_body(program_logic logic) {
    try {
        run_program_logic(logic);
    } catch (const process_ended&) {
        host_state.threads_finished.fetch_or(1);
        host_state.close_request.fetch_or(1);
        program_returned.store(true);
    }
}

template <typename F> void run_until_process_ends(F routine) {
    try {
        routine();
    } catch (const process_ended&) {
    }
}

} // namespace

bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return cond();
        sleep_ms(1);
    }
    return true;
}

void reset_runtime_state() {
    host_state.event_pending = 0;
    host_state.suspended = 0;
    host_state.exit_requested = 0;
    host_state.close_request = 0;
    host_state.stop_now = 0;
    host_state.threads_finished = 0;
    host_state.auto_display = 1;
    host_state.window_created = 0;
    host_state.display_rate = 60.0;
    host_state.exit_code = 0;
    error_state = {};
    host_hooks = {};
    recorded_exit.store(-1);
    program_returned.store(false);
}

host_harness::host_harness(program_logic logic, const host_hooks_t& hooks) {
    reset_runtime_state();
    install_core_parts();
    // The test's own hooks replace the subsystems' where it gives one.
    const auto take = [](auto& slot, auto given) {
        if (given != nullptr) slot = given;
    };
    take(host_hooks.audio_startup, hooks.audio_startup);
    take(host_hooks.sound_update, hooks.sound_update);
    take(host_hooks.display_update, hooks.display_update);
    take(host_hooks.blink_tick, hooks.blink_tick);
    take(host_hooks.lock_key_poll, hooks.lock_key_poll);
    take(host_hooks.close_all_files, hooks.close_all_files);
    take(host_hooks.audio_shutdown, hooks.audio_shutdown);
    set_process_exit_handler(&record_exit);
    startup_options options;
    options.wait_for_clock_second = false;
    options.change_to_program_folder = false;
    static char program_name[] = "tervala_host_test";
    char* argv[] = {program_name, nullptr};
    runtime_init_core(1, argv, options);
    program_thread_ = std::thread(&program_thread_body, logic);
    timer_thread_ = std::thread([] { run_until_process_ends(&event_timer_loop); });
    display_thread_ = std::thread([] { run_until_process_ends(&display_loop); });
}

host_harness::~host_harness() {
    if (!exited()) {
        request_close();
        if (!wait_for_exit(5s))
            ADD_FAILURE() << "the run did not end within 5 s of a close request";
    }
    for (std::thread* t : {&timer_thread_, &display_thread_})
        if (exited())
            t->join();
        else
            t->detach();
    // A parked program thread sleeps until the process ends.
    if (program_returned.load())
        program_thread_.join();
    else
        program_thread_.detach();
    set_process_exit_handler(nullptr);
}

void host_harness::request_close() {
    host_state.close_request.fetch_or(1);
}

std::optional<int> host_harness::wait_for_exit(std::chrono::milliseconds timeout) {
    if (!wait_until([] { return recorded_exit.load() >= 0; }, timeout)) return std::nullopt;
    return recorded_exit.load();
}

bool host_harness::exited() const {
    return recorded_exit.load() >= 0;
}

bool host_harness::program_parked() const {
    return (host_state.threads_finished.load() & 1) != 0;
}

} // namespace tervala::test
