// The message-box seam and its default, a line on standard error.
#include "platform/message_box.h"

#include <atomic>
#include <cstdio>

namespace tervala {
namespace {

// Prints "[caption] text" and declines a Yes/No box with No, since no one can answer; other styles
// report OK.
int32_t message_box_to_stderr(std::string_view text, std::string_view caption, box_style style) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    return style == box_style::yes_no_system_modal ? button_no : button_ok;
}

// Atomic, so a presenter stored from one thread is the one loaded by calls on any other.
std::atomic<message_box_presenter> current_presenter{&message_box_to_stderr};

} // namespace

void set_message_box_presenter(message_box_presenter presenter) {
    current_presenter.store(presenter ? presenter : &message_box_to_stderr);
}

// Loads the presenter once per call, so a swap during a box takes effect from the next box.
int32_t platform_message_box(std::string_view text, std::string_view caption, box_style style) {
    return current_presenter.load()(text, caption, style);
}

} // namespace tervala
