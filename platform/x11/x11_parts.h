// The pieces of the X11 window system that window_glut.cpp puts together.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lock_keys.h"
#include "platform/message_box.h"
#include "platform/window.h"

typedef unsigned long XID;

namespace tervala::x11 {

// A modal box on a display connection of its own, callable from any thread while the window goes
// on being drawn.
int32_t message_box(std::string_view text, std::string_view caption, box_style style);

// The lock states from the X server's named indicators, on a connection of its own.
lock_key_states lock_keys();

// The keyboard's own connection, all on the window thread: opened once the window exists, it
// reports the modifiers already held, selects the window's key events and gives the descriptor
// to wait on (-1 without a connection); poll hands on the keys freeglut never reports.
int open_keyboard_connection(XID window, void (*key_down)(int32_t));
void poll_keyboard_connection(const window_events& events);

} // namespace tervala::x11
