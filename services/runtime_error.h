// Numbered runtime errors. A failing operation raises its number; it stays pending, the rest of
// the step does nothing, and statement_event dispatches it at the end of the step to the program
// logic's handler or to the unhandled-error report. Critical numbers end the process at once.
// All state here belongs to the program thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/message_box.h"

namespace tervala {

struct error_state_t {
    int32_t pending_error = 0;           // raised, not yet dispatched; 0 = none
    int32_t installed_error_handler = 0; // handler number of the program logic; 0 = none
    int32_t in_error_handler = 0;        // the handler is running (cleared by a resume)
    int32_t handler_entry_requested = 0; // consumed by the main routine's entry test
    int32_t handled_error_number = 0;    // what error_number() returns inside the handler
    double handled_checkpoint = 0;       // last_checkpoint as it was at dispatch
    double last_checkpoint = 0;          // most recently passed checkpoint number
    int32_t error_step_line = 0;         // step line of the dispatched error (shown unsigned)
    int32_t error_include_line = 0;      // 0 for steps of the main source
    const char* error_include_file = nullptr;
};

extern error_state_t error_state;

// Raises error n: critical numbers end the process with their box; otherwise the first error of
// a step wins and n <= 0 becomes 5.
void raise_error(int32_t n);

inline int32_t pending_error() {
    return error_state.pending_error;
}

// Called by statement_event at the end of a step with an error pending (the step's location
// already stored): enters the program logic's handler by throwing handler_reentry, or shows the
// unhandled-error report. Returns when the user chooses to continue; ends the program (parks the
// thread after raising exit_requested) when the user declines; a memory-region error (300-313)
// ends the process with code 0 after an OK box.
void dispatch_error();

// The message-table text of n ("Unprintable error" for numbers without a row).
std::string_view error_message(int32_t n);

// True for 11, 256 and 502-518, which end the process whatever handler is installed.
bool is_critical_error(int32_t n);

// Shows a modal box through the platform's presenter and returns the button pressed.
int32_t show_message_box(std::string_view text, std::string_view caption, box_style style);

// Diagnostic boxes: caption "Alert", one OK button.
void alert_text(std::string_view text);
void alert_number(int32_t n);

int32_t error_number();
double error_checkpoint();
int32_t error_step_line();

// Records a checkpoint before the step that follows it runs.
inline void pass_checkpoint(double number) {
    error_state.last_checkpoint = number;
}

} // namespace tervala
