// Ending the process, and the seam the headless test host replaces the ending with.
#pragma once

namespace tervala {

// Ends the process at once with `code`: standard streams are flushed, static destructors and
// atexit handlers do not run (other threads, freeglut's loop among them, may still be running).
[[noreturn]] void process_exit(int code);

// The final step of process_exit on each operating system: the process ends at once, without
// static destructors or atexit handlers.
[[noreturn]] void end_process_now(int code);

// A replacement for the final step of process_exit, for the headless test host: it must not
// return (it may throw to unwind the calling thread). Null restores the real exit.
using process_exit_handler = void (*)(int code);
void set_process_exit_handler(process_exit_handler handler);

} // namespace tervala
