// The program thread's error state: raising, the critical boxes, the handler's entry and resume,
// and the dispatch at the end of a step.
#include "core/runtime_error.h"

#include <array>
#include <cstdio>
#include <string>

#include "core/host_state.h"
#include "core/statement_event.h"
#include "platform/message_box.h"
#include "platform/process_exit.h"

namespace tervala {

namespace {

struct error_message_row {
    int32_t number;
    std::string_view text;
};

constexpr std::array message_table{
#define TERVALA_ERROR_ROW(name, number, message) error_message_row{number, message},
    TERVALA_ERRORS(TERVALA_ERROR_ROW)
#undef TERVALA_ERROR_ROW
};

// Program thread only, like every operation that raises.
struct error_state_t {
    error_code pending = error_code::none; // raised, not yet dispatched
    bool handler_installed = false;
    bool in_handler = false;               // the handler runs (until a resume)
    bool handler_entry_requested = false;  // consumed by the main routine's entry test
    error_code handled = error_code::none; // what error_number() returns inside the handler
    double handled_checkpoint = 0;         // last_checkpoint as it was at dispatch
    double last_checkpoint = 0;            // most recently passed checkpoint
    int32_t step_line = 0;                 // step line of the dispatched error (shown unsigned)
};

error_state_t state;

} // namespace

std::string_view error_message(int32_t number) {
    for (const error_message_row& row : message_table)
        if (row.number == number) return row.text;
    return "Unprintable error";
}

void raise_error(error_code e) {
    if (is_critical(e)) critical_error(e);
    if (state.pending != error_code::none) return;
    state.pending = e;
    host_state.event_pending.store(true);
}

void critical_error(error_code e) {
    const int32_t n = error_number_of(e);
    std::string caption = "Critical Error";
    std::string_view text = "Division by zero";
    if (e != error_code::division_by_zero) {
        caption += " #" + std::to_string(n - 500);
        text = "Out of memory";
    }
    platform_message_box(text, caption, box_style::ok_system_modal);
    process_exit(0);
}

error_code pending_error() {
    return state.pending;
}

void dispatch_error(int32_t step_line) {
    state.step_line = step_line;
    if (state.handler_installed && !state.in_handler) {
        state.handled = state.pending;
        state.pending = error_code::none;
        state.handled_checkpoint = state.last_checkpoint;
        state.handler_entry_requested = true;
        throw handler_reentry{};
    }

    const int32_t n = error_number_of(state.pending);
    const std::string text = "Line: " + std::to_string(static_cast<uint32_t>(step_line)) +
                             " (in main module)\n" + std::string(error_message(n)) + "\nContinue?";
    const std::string caption = "Unhandled Error #" + std::to_string(static_cast<uint32_t>(n));
    const int32_t button = platform_message_box(text, caption, box_style::yes_no_system_modal);
    if (button == button_no || button == button_ok) {
        host_state.exit_requested.store(true);
        host_state.display_wake.notify();
        park_program_thread();
    }
    state.pending = error_code::none;
}

void install_error_handler() {
    state.handler_installed = true;
}

bool handler_entry_test() {
    if (!state.handler_entry_requested) return false;
    state.handler_entry_requested = false;
    state.in_handler = true;
    return true;
}

bool resume_to_label() {
    if (!state.in_handler) {
        raise_error(error_code::resume_without_error);
        return false;
    }
    state.in_handler = false;
    state.handled = error_code::none;
    return true;
}

int32_t error_number() {
    return error_number_of(state.handled);
}

double error_checkpoint() {
    return state.handled_checkpoint;
}

int32_t error_step_line() {
    return state.step_line;
}

void pass_checkpoint(double number) {
    state.last_checkpoint = number;
}

void alert_text(std::string_view text) {
    platform_message_box(text, "Alert", box_style::ok);
}

void reset_error_state() {
    state = {};
}

} // namespace tervala
