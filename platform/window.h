// The desktop window that shows the text page, behind one interface for every window system.
//
// Threads. The window thread (the process's main thread) creates the window in run_window and
// stays in its event loop for the rest of the process, sleeping until the window system or
// wake_window has something for it; the events below arrive on it, and the window functions may
// be called only from inside them. wake_window alone is for other threads.
#pragma once

#include <cstdint>
#include <string>

namespace tervala {

// What the upper layers do on the window's events. Key codes are those of platform/key_codes.h.
struct window_events {
    void (*paint)() = nullptr; // the contents are lost or a repaint was asked for
    void (*woken)() = nullptr; // after wake_window
    void (*resized)(int32_t width, int32_t height) = nullptr; // the new client size
    void (*key_down)(int32_t code) = nullptr;
    void (*key_up)(int32_t code) = nullptr;
    bool (*shift_held)() = nullptr; // whether the intake holds a Shift key
    void (*close)() = nullptr;      // the close button; the window stays until the process ends
    // The window system failed for good (its server went away, or the window cannot be made):
    // the process ends through its exit sequence, with `why` on standard error. Called on
    // whichever thread met the failure; never returns.
    void (*lost)(const char* why) = nullptr;
};

// Prepares the window system before any other thread starts and remembers the events; from then
// on message boxes and the lock-key reader use the window system. False, with the reason in
// `why`, when there is no display to open a window on.
bool open_window_system(const window_events& events, std::string& why);

// Creates the window with its client size and caption, reports the modifier keys already held
// through events.key_down, and runs the event loop; never returns.
[[noreturn]] void run_window(int32_t width, int32_t height, const char* caption);

// Window thread: the caption, the client size, full screen, a repaint soon, and showing the frame
// drawn into the back buffer.
void set_window_caption(const char* caption);
void resize_window(int32_t width, int32_t height);
void enter_full_screen();
void request_paint();
void show_back_buffer();
// Window thread, inside a paint: how many paints ago the back buffer was drawn (1: it holds what
// the last paint drew), or 0 when the window system cannot tell.
int32_t back_buffer_age();
// Window thread, inside a paint: whether show_back_buffer_rows can show a band of rows while the
// rest of the window keeps what it shows. False where the window system cannot, and once after
// the window's contents were lost (uncovered), so that the whole window is drawn again.
bool back_buffer_rows_showable();
// Shows rows first..last of the back buffer (rows from the top of a window of window_w x
// window_h) without a swap.
void show_back_buffer_rows(int32_t first, int32_t last, int32_t window_w, int32_t window_h);

// Any thread: makes the window thread call events.woken soon (nothing when no window exists yet).
void wake_window();

} // namespace tervala
