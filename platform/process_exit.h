#pragma once

namespace tervala {

// Ends the process at once with `code`: standard streams are flushed, static destructors and
// atexit handlers do not run (other threads, freeglut's loop among them, may still be running).
[[noreturn]] void process_exit(int code);

} // namespace tervala
