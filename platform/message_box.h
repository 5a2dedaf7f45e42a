// The one modal message-box primitive of the platform layer. The window edge installs the real
// X11 box at start-up; headless tests install a scripted responder through the same seam.
#pragma once

#include <cstdint>
#include <string_view>

namespace tervala {

enum class box_style { ok, ok_system_modal, yes_no_system_modal };

enum box_button : int32_t { button_none = 0, button_ok = 1, button_yes = 6, button_no = 7 };

using message_box_presenter = int32_t (*)(std::string_view text, std::string_view caption,
                                          box_style style);

// Installs the presenter used by platform_message_box; null restores the default, which writes
// the box to standard error and answers OK (or No for a Yes/No box).
void set_message_box_presenter(message_box_presenter presenter);

// Shows a modal box on the calling thread and returns the button pressed.
int32_t platform_message_box(std::string_view text, std::string_view caption, box_style style);

} // namespace tervala
