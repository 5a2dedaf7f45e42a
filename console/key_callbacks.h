// The window's key callbacks: freeglut's keyboard, keyboard-up, special and special-up
// callbacks (console/key_callbacks_glut.cpp), and the key events freeglut does not report at all
// (Pause, Break, Scroll Lock), read on a display connection of the keyboard's own
// (console/system_keys_x11.cpp). Declared here free of the window library so
// that start-up can bind them.
#pragma once

namespace tervala {

// freeglut callbacks; window thread.
void keyboard_callback(unsigned char key, int x, int y);
void keyboard_up_callback(unsigned char key, int x, int y);
void special_callback(int key, int x, int y);
void special_up_callback(int key, int x, int y);

// Start-up, before the threads and after the key ring is emptied: opens the keyboard's own
// display connection and reports the modifier keys already down and the lock states already on.
// Without a display nothing is reported.
void system_keys_startup();

// Window thread, once the window exists and its GL context is current: asks for the window's
// key presses and releases on the keyboard's connection.
void system_keys_watch_window();

// Display thread, on the passes without a frame: hands waiting Pause, Break and Scroll Lock
// events to key_down/key_up, then compares the lock states with held_keys (poll_lock_keys).
void system_keys_poll();

} // namespace tervala
