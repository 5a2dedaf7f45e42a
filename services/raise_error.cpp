/*
 * Raises numbered runtime errors into error_state, ends the process for the critical numbers, and
 * shows the platform's message boxes.
 */
#include <cstdio>

#include "host/host_state.h"
#include "platform/process_exit.h"
#include "services/runtime_error.h"

namespace tervala {

error_state_t error_state;

bool is_critical_error(int32_t n) {
    return n == 11 || n == 256 || (n >= 502 && n <= 518);
}

namespace {

// Ends the process with the critical box of n: "Division by zero", "Out of stack space" or the
// numbered out-of-memory boxes of the runtime routines.
[[noreturn]] void critical_error_exit(int32_t n) {
    // 11 and 256 get a plain caption; every other critical number shows n - 500, so 505 gives
    // "Critical Error #5" over "Out of memory".
    char caption[32];
    std::string_view text = "Out of memory";
    if (n == 11) {
        std::snprintf(caption, sizeof caption, "Critical Error");
        text = "Division by zero";
    } else if (n == 256) {
        std::snprintf(caption, sizeof caption, "Critical Error");
        text = "Out of stack space";
    } else {
        std::snprintf(caption, sizeof caption, "Critical Error #%d", n - 500);
    }
    show_message_box(text, caption, box_style::ok_system_modal);
    process_exit(0);
}

} // namespace

void raise_error(int32_t n) {
    // Checked before the pending test, so a critical error ends the process even when another
    // error of the step is already pending.
    if (is_critical_error(n)) critical_error_exit(n);
    if (error_state.pending_error != 0) return;
    if (n <= 0) n = 5;
    error_state.pending_error = n;
    host_state.event_pending.store(1);
}

int32_t show_message_box(std::string_view text, std::string_view caption, box_style style) {
    return platform_message_box(text, caption, style);
}

void alert_text(std::string_view text) {
    show_message_box(text, "Alert", box_style::ok);
}

void alert_number(int32_t n) {
    // The zeroed 100-byte buffer holds any int32_t in decimal with room to spare.
    char buffer[100] = {};
    std::snprintf(buffer, sizeof buffer, "%d", n);
    alert_text(buffer);
}

// These report the values stored for the error being handled, not pending_error.
int32_t error_number() {
    return error_state.handled_error_number;
}
double error_checkpoint() {
    return error_state.handled_checkpoint;
}
int32_t error_step_line() {
    return error_state.error_step_line;
}

} // namespace tervala
