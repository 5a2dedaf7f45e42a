#pragma once

namespace tervala {

// Makes the X11 box the message-box presenter: a modal box on a display connection of its own,
// callable from any thread while the window goes on being drawn. Xlib must have been made
// thread-safe (XInitThreads) before any connection was opened.
void use_x11_message_box();

} // namespace tervala
