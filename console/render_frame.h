// The window side of the presentation: freeglut's display, timer and reshape callbacks. They
// run on the window thread, which alone touches OpenGL.
#pragma once

namespace tervala {

// Draws the newest finished frame into the window (the display callback).
void render_frame();

// About every 16 ms: requests a repaint when a newer frame, a full-screen request or a new
// window size waits, and re-arms itself (the timer callback).
void redisplay_timer(int value);

// Records the new client size and the previous one (the reshape callback).
void window_reshaped(int w, int h);

} // namespace tervala
