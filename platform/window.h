// The desktop window that shows the text page, behind one interface for every window system.
//
// Threads. The window thread (the process's main thread) creates the window in run_window and
// stays in its event loop for the rest of the process; the events below arrive on it, and the
// window functions may be called only from inside them. Two calls are for other threads:
// wake_window, which makes the window thread call `woken` soon, and poll_system_keys, which the
// display thread calls to report the keys that the window's own events never see.
#pragma once

#include <cstdint>
#include <string>

namespace tervala {

// What the upper layers do on the window's events. Key codes are those of platform/key_codes.h.
struct window_events {
    void (*paint)() = nullptr;   // the contents are lost or a repaint was asked for
    void (*woken)() = nullptr;   // after wake_window
    void (*resized)(int32_t width, int32_t height) = nullptr; // the new client size
    void (*key_down)(int32_t code) = nullptr; // also from poll_system_keys (display thread)
    void (*key_up)(int32_t code) = nullptr;
    bool (*shift_held)() = nullptr; // whether the intake holds a Shift key (any thread)
    void (*close)() = nullptr;   // the close button; the window stays until the process ends
};

// Prepares the window system before any other thread starts and remembers the events; from then
// on message boxes and the lock-key reader use the window system. False, with the reason in
// `why`, when there is no display to open a window on.
bool open_window_system(const window_events& events, std::string& why);

// The modifier keys already held and the lock states already on, through events.key_down.
// Start-up, after open_window_system and before the threads start.
void report_keys_already_down();

// Creates the window with its client size and caption and runs the event loop; never returns.
[[noreturn]] void run_window(int32_t width, int32_t height, const char* caption);

// Window thread: the caption, the client size, full screen, a repaint soon, and showing the frame
// drawn into the back buffer.
void set_window_caption(const char* caption);
void resize_window(int32_t width, int32_t height);
void enter_full_screen();
void request_paint();
void show_back_buffer();

// Any thread: makes the window thread call events.woken soon (nothing when no window exists yet).
void wake_window();

// Display thread: hands the key presses and releases the window's own events miss (Pause, Break
// and Scroll Lock on X11) to events.key_down and key_up.
void poll_system_keys();

} // namespace tervala
