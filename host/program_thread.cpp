#include "host/program_thread.h"

#include <atomic>

#include "host/host_state.h"
#include "platform/clock.h"
#include "platform/process_exit.h"
#include "services/runtime_error.h"

namespace tervala {
namespace {

std::atomic<program_logic> started_logic{nullptr};

} // namespace

void run_program_logic(program_logic logic) {
    for (;;) {
        try {
            logic();
            break;
        } catch (const handler_reentry&) {
        }
    }
    park_program_thread();
}

void set_program_logic(program_logic logic) {
    started_logic.store(logic);
}

void program_thread_main() {
    if (const program_logic logic = started_logic.load()) run_program_logic(logic);
    park_program_thread();
}

void park_program_thread() {
    host_state.threads_finished.fetch_or(1);
    while (host_state.stop_now.load() == 0)
        sleep_ms(16);
    for (;;)
        sleep_ms(16);
}

bool handler_entry_test() {
    if (error_state.handler_entry_requested == 0) return false;
    error_state.handler_entry_requested = 0;
    if (error_state.installed_error_handler != 1) process_exit(99);
    error_state.in_error_handler = 1;
    return true;
}

bool resume_to_label() {
    if (error_state.in_error_handler == 0) {
        raise_error(20);
        return false;
    }
    error_state.in_error_handler = 0;
    error_state.handled_error_number = 0;
    return true;
}

} // namespace tervala
