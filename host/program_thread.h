// The program thread: runs the program logic's main routine, re-enters it when a runtime error
// is handed to the logic's own handler, and parks it for good when the process is to end.
//
// Handler entry unwinds instead of nesting: dispatch_error throws handler_reentry from the end of
// the failing step, the wrapper catches it and calls the main routine again, whose entry test
// sees handler_entry_requested. However many errors are handled, the stack does not grow. Code on
// the program thread must therefore hold no resources across steps other than through RAII.
#pragma once

namespace tervala {

using program_logic = void (*)();

// Thrown by dispatch_error to leave the interrupted step and enter the logic's error handler.
struct handler_reentry {};

// Runs logic on the calling thread until it returns, entering it again after each
// handler_reentry. When the logic returns, the thread parks (the window stays until closed).
[[noreturn]] void run_program_logic(program_logic logic);

// The program logic started by runtime_start_threads; program_thread_main runs it.
void set_program_logic(program_logic logic);
[[noreturn]] void program_thread_main();

// Marks the program thread as finished, waits for stop_now and then sleeps until the process
// ends. Never returns.
[[noreturn]] void park_program_thread();

// The entry test at the start of the main routine: true when the routine is entered to run the
// error handler (in_error_handler is then 1). A request without installed handler 1 ends the
// process with exit code 99.
bool handler_entry_test();

// A resume to a label, as a step of the handler: true when the logic is to continue at the
// label (the handler's state is cleared); outside the handler it raises 20 and returns false, and
// the logic goes on with its next step.
bool resume_to_label();

} // namespace tervala
