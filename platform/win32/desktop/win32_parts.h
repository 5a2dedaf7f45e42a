// The pieces of the Windows desktop edge that window_win32.cpp puts together.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/message_box.h"

namespace tervala::win32 {

// A modal MessageBoxW on the calling thread, while the window goes on being drawn.
int32_t message_box(std::string_view text, std::string_view caption, box_style style);

} // namespace tervala::win32
