// The window side of the presentation: what the window thread does when it must paint, when it
// is woken and when the window's size changes. Window thread only.
#pragma once

#include "console/console.h"

namespace tervala {

// Draws the newest finished frame into the window, after asking the window system for the size
// and full-screen state the frame needs. Every call draws: the window system asks after an expose
// or a resize, when the window's contents are gone. While the program is paused the frame is
// drawn but not shown.
void paint_window(console& con);

// Asks for a paint when a newer frame, a full-screen request, a new window size or a change of
// the full-screen smoothing waits.
void refresh_window(console& con);

// Records the window's new client size and asks for a paint.
void window_resized(console& con, int32_t width, int32_t height);

} // namespace tervala
