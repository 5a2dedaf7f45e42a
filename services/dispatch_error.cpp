/*
 * Reports the pending runtime error, either by handing it to an installed handler through a
 * handler_reentry throw or by showing a message box. Errors 300 to 313 show an OK box and end the
 * process. Other errors ask whether to continue: a No or OK answer requests exit and parks the
 * program thread, and any other answer clears the pending error.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/host_state.h"
#include "host/program_thread.h"
#include "platform/process_exit.h"
#include "services/runtime_error.h"

namespace tervala {
namespace {

struct free_deleter {
    void operator()(char* p) const { std::free(p); }
};
using owned_text = std::unique_ptr<char, free_deleter>;

// Formats into a buffer of exactly the text's length plus one; ends the process (code 0) when
// no such buffer can be had.
template <typename... Args> owned_text format_exact(const char* format, Args... args) {
    // The first snprintf only measures the text; a negative length means formatting failed.
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length < 0) process_exit(0);
    const auto size = static_cast<std::size_t>(length) + 1;
    owned_text buffer(static_cast<char*>(std::malloc(size)));
    if (!buffer) process_exit(0);
    std::snprintf(buffer.get(), size, format, args...);
    return buffer;
}

bool is_memory_family(int32_t n) {
    return n >= 300 && n <= 313;
}

} // namespace

void dispatch_error() {
    error_state_t& e = error_state;
    const bool memory_family = is_memory_family(e.pending_error);

    // A handler takes the error only when one is installed, none is already running and the error
    // is outside 300 to 313; the number moves to handled_error_number, so pending_error reads 0
    // inside the handler.
    if (e.installed_error_handler != 0 && e.in_error_handler == 0 && !memory_family) {
        e.handled_error_number = e.pending_error;
        e.pending_error = 0;
        e.handled_checkpoint = e.last_checkpoint;
        e.handler_entry_requested = 1;
        throw handler_reentry{};
    }

    const std::string message(error_message(e.pending_error));
    const bool in_include = e.error_include_line != 0;
    // Inside an include, its line and file are shown; a null include file name shows as an empty
    // module name.
    const auto line = static_cast<unsigned>(in_include ? e.error_include_line : e.error_step_line);
    const char* module = "main module";
    if (in_include) module = e.error_include_file ? e.error_include_file : "";
    const owned_text text = format_exact("Line: %u (in %s)\n%s%s", line, module, message.c_str(),
                                         memory_family ? "" : "\nContinue?");
    const owned_text caption =
        format_exact("%s%u", memory_family ? "Critical Error #" : "Unhandled Error #",
                     static_cast<unsigned>(e.pending_error));

    if (memory_family) {
        show_message_box(text.get(), caption.get(), box_style::ok);
        process_exit(0);
    }
    const int32_t button =
        show_message_box(text.get(), caption.get(), box_style::yes_no_system_modal);
    if (button == button_no || button == button_ok) {
        host_state.exit_requested.store(1);
        park_program_thread();
    }
    e.pending_error = 0;
}

} // namespace tervala
