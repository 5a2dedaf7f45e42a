// Numbered runtime errors. A failing operation raises its number; it stays pending, the rest of
// the step does nothing, and statement_event dispatches it at the end of the step to the program
// logic's handler or to the unhandled-error report. Critical errors end the process at once.
// The error state belongs to the program thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace tervala {

// Every error the runtime raises, with its number and message: one table, read by error_message.
#define TERVALA_ERRORS(X)                                                                          \
    X(illegal_function_call, 5, "Illegal function call")                                           \
    X(division_by_zero, 11, "Division by zero")                                                    \
    X(out_of_string_space, 14, "Out of string space")                                              \
    X(resume_without_error, 20, "RESUME without error")                                            \
    X(bad_file_name_or_number, 52, "Bad file name or number")                                      \
    X(file_not_found, 53, "File not found")                                                        \
    X(file_already_open, 55, "File already open")                                                  \
    X(input_past_end_of_file, 62, "Input past end of file")                                        \
    X(bad_file_name, 64, "Bad file name")                                                          \
    X(permission_denied, 70, "Permission denied")                                                  \
    X(path_file_access_error, 75, "Path/File access error")                                        \
    X(path_not_found, 76, "Path not found")                                                        \
    X(entry_page_copy_failed, 516, "Out of memory")                                                \
    X(entry_scratch_copy_failed, 517, "Out of memory")

enum class error_code : int32_t {
    none = 0,
#define TERVALA_ERROR_CODE(name, number, message) name = number,
    TERVALA_ERRORS(TERVALA_ERROR_CODE)
#undef TERVALA_ERROR_CODE
};

constexpr int32_t error_number_of(error_code e) {
    return static_cast<int32_t>(e);
}

// The message of an error number ("Unprintable error" for a number without a row).
std::string_view error_message(int32_t number);

// Errors that end the process whatever handler is installed: division by zero and the runtime's
// own out-of-memory failures (numbers from 502 on).
constexpr bool is_critical(error_code e) {
    return e == error_code::division_by_zero || error_number_of(e) >= 502;
}

// Raises a non-critical error: the first error of a step wins; later ones are dropped.
void raise_error(error_code e);

// Shows the critical error's box and ends the process with exit code 0.
[[noreturn]] void critical_error(error_code e);

// The error raised in the current step and not yet dispatched, or none.
error_code pending_error();
inline bool error_pending() {
    return pending_error() != error_code::none;
}

// Called by statement_event at the end of a step with an error pending, after the step's line was
// recorded: enters the program logic's handler by throwing handler_reentry, or shows the
// unhandled-error report. Returns when the user chooses to continue; parks the program thread
// after raising exit_requested when the user declines.
void dispatch_error(int32_t step_line);

// The program logic's error handler. install_error_handler makes errors enter it from now on.
void install_error_handler();
// The entry test at the start of the main routine: true when the routine is entered to run the
// handler (which then counts as running). Only an installed handler is ever entered.
bool handler_entry_test();
// A resume to a label, as a step of the handler: true when the logic is to continue at the label
// (the handler's state is cleared); outside the handler it raises 20 and returns false.
bool resume_to_label();

// Inside the handler: the error it handles, the checkpoint passed last before it, and its line.
int32_t error_number();
double error_checkpoint();
int32_t error_step_line();

// Records a checkpoint before the step that follows it runs.
void pass_checkpoint(double number);

// Diagnostic boxes: caption "Alert", one OK button.
void alert_text(std::string_view text);

// Forgets every error, handler and checkpoint; for tests, with no program thread running.
void reset_error_state();

} // namespace tervala
