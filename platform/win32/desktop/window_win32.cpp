// The window on Windows: a Win32 window with a WGL context, its own message loop, keyboard
// messages into intake key codes, and the lock states from GetKeyState.
//
// Threads. Everything here runs on the window thread (the process's main thread) except
// wake_window, which posts a message from any thread, and the lock-key reader, which reads the
// states the window thread last saw.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/key_codes.h"
#include "platform/lock_keys.h"
#include "platform/message_box.h"
#include "platform/process_exit.h"
#include "platform/win32/desktop/win32_key_codes.h"
#include "platform/win32/desktop/win32_parts.h"
#include "platform/win32/wide_text.h"
#include "platform/window.h"

namespace tervala {

static_assert(VK_CANCEL == win32::vk::cancel && VK_SHIFT == win32::vk::shift &&
              VK_CONTROL == win32::vk::control && VK_MENU == win32::vk::menu &&
              VK_PAUSE == win32::vk::pause && VK_SCROLL == win32::vk::scroll);
static_assert(VK_PRIOR == win32::vk::prior && VK_NEXT == win32::vk::next &&
              VK_END == win32::vk::end && VK_HOME == win32::vk::home &&
              VK_INSERT == win32::vk::insert && VK_DELETE == win32::vk::del);
static_assert(VK_LEFT == win32::vk::left && VK_UP == win32::vk::up &&
              VK_RIGHT == win32::vk::right && VK_DOWN == win32::vk::down);
static_assert(VK_F1 == win32::vk::f1 && VK_F10 == win32::vk::f10 && VK_F11 == win32::vk::f11 &&
              VK_F12 == win32::vk::f12);

namespace {

constexpr UINT wm_wake = WM_APP + 1;   // wake_window
constexpr UINT wm_change = WM_APP + 2; // a size or full-screen change asked for during a paint
constexpr DWORD windowed_style = WS_OVERLAPPEDWINDOW;

window_events events;                   // set once before any thread starts
std::atomic<HWND> main_window{nullptr}; // set once the window exists
std::atomic<bool> wake_posted{false};   // a wm_wake is on its way (or the window is not there yet)

// The lock states as the window thread last read them.
std::atomic<bool> caps_lock_on{false};
std::atomic<bool> num_lock_on{false};
std::atomic<bool> scroll_lock_on{false};

// Window thread only.
HDC device_context = nullptr;
win32::keyboard_messages* keys = nullptr; // made once the events are known
bool in_full_screen = false;
RECT windowed_frame{}; // the window's frame before full screen

// Size and full-screen changes asked for inside a paint, made once the paint is over (the
// window system reports the new size through its own messages, as it does on X11).
struct window_change {
    bool full_screen = false;
    int32_t width = 0;
    int32_t height = 0;
};
std::vector<window_change> changes;

bool held(int virtual_key) {
    return (GetKeyState(virtual_key) & 0x8000) != 0;
}

void note_lock_keys() {
    caps_lock_on.store((GetKeyState(VK_CAPITAL) & 1) != 0);
    num_lock_on.store((GetKeyState(VK_NUMLOCK) & 1) != 0);
    scroll_lock_on.store((GetKeyState(VK_SCROLL) & 1) != 0);
}

lock_key_states lock_keys() {
    return {caps_lock_on.load(), num_lock_on.load(), scroll_lock_on.load()};
}

// The frame size for a client area of width x height in the given style.
SIZE frame_size(DWORD style, int32_t width, int32_t height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void make_change(HWND window, const window_change& change) {
    if (change.full_screen) {
        if (in_full_screen) return;
        GetWindowRect(window, &windowed_frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& m = monitor.rcMonitor;
        if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
        SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        in_full_screen = true;
        SetWindowPos(window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        return;
    }
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    int x = 0, y = 0;
    if (in_full_screen) {
        SetWindowLongPtrW(window, GWL_STYLE, windowed_style | WS_VISIBLE);
        in_full_screen = false;
        x = windowed_frame.left;
        y = windowed_frame.top;
        flags |= SWP_FRAMECHANGED;
    } else {
        if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
        flags |= SWP_NOMOVE;
    }
    const SIZE frame = frame_size(windowed_style, change.width, change.height);
    SetWindowPos(window, nullptr, x, y, frame.cx, frame.cy, flags);
}

void ask_change(const window_change& change) {
    const HWND window = main_window.load();
    if (window == nullptr) return;
    if (changes.empty()) PostMessageW(window, wm_change, 0, 0);
    changes.push_back(change);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        events.paint();
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the frame covers the whole client area
    case WM_SIZE:
        if (wparam != SIZE_MINIMIZED) events.resized(LOWORD(lparam), HIWORD(lparam));
        return 0;
    case wm_wake:
        wake_posted.store(false);
        events.woken();
        return 0;
    case wm_change: {
        const std::vector<window_change> asked = std::move(changes);
        changes.clear();
        for (const window_change& change : asked)
            make_change(window, change);
        return 0;
    }
    case WM_CLOSE:
        events.close(); // the window stays until the process ends
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes as the window's close button does; no other Alt key reaches the window's
        // menu, which would take the keyboard away from the program.
        if (wparam == VK_F4 && held(VK_MENU))
            return DefWindowProcW(window, message, wparam, lparam);
        [[fallthrough]];
    case WM_KEYDOWN:
        note_lock_keys();
        keys->key_pressed(static_cast<int>(wparam), static_cast<uint32_t>(lparam),
                          held(VK_CONTROL));
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        note_lock_keys();
        keys->key_released(static_cast<uint32_t>(lparam));
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        keys->character(static_cast<uint32_t>(wparam), held(VK_CONTROL), held(VK_SHIFT));
        return 0;
    case WM_SETFOCUS:
        note_lock_keys();
        return 0;
    case WM_KILLFOCUS:
        keys->focus_lost();
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

[[noreturn]] void startup_failure(const char* cause) {
    std::fprintf(stderr, "tervala: %s\n", cause);
    process_exit(1);
}

// Gives the window a double-buffered RGBA pixel format with a depth buffer and makes a GL
// context current on this thread for good.
void make_gl_context(HWND window) {
    device_context = GetDC(window);
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    wanted.cDepthBits = 16;
    wanted.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(device_context, &wanted);
    PIXELFORMATDESCRIPTOR got{};
    if (format == 0 || DescribePixelFormat(device_context, format, sizeof got, &got) == 0 ||
        (got.dwFlags & PFD_DOUBLEBUFFER) == 0 || got.iPixelType != PFD_TYPE_RGBA ||
        got.cDepthBits == 0 || !SetPixelFormat(device_context, format, &got))
        startup_failure("the display offers no double-buffered RGBA mode with a depth buffer");
    const HGLRC context = wglCreateContext(device_context);
    if (context == nullptr || !wglMakeCurrent(device_context, context))
        startup_failure("no OpenGL context can be made for the window");
}

} // namespace

bool open_window_system(const window_events& given, std::string&) {
    events = given;
    keys = new win32::keyboard_messages(events.key_down, events.key_up); // for the process's life
    note_lock_keys();
    set_message_box_presenter(&win32::message_box);
    set_lock_key_reader(&lock_keys);
    return true;
}

namespace {

// The modifiers held when the window opens, as the intake must know them.
void report_keys_already_down() {
    const std::pair<int, int32_t> modifiers[] = {
        {VK_SCROLL, key_code::scroll_lock},  {VK_LSHIFT, key_code::left_shift},
        {VK_RSHIFT, key_code::right_shift},  {VK_LCONTROL, key_code::left_ctrl},
        {VK_RCONTROL, key_code::right_ctrl}, {VK_LMENU, key_code::left_alt},
        {VK_RMENU, key_code::right_alt},
    };
    for (const auto& [virtual_key, code] : modifiers)
        if ((GetAsyncKeyState(virtual_key) & 0x8000) != 0) events.key_down(code);
}

} // namespace

void run_window(int32_t width, int32_t height, const char* caption) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC; // the GL context keeps its device context
    window_class.lpfnWndProc = &window_procedure;
    window_class.hInstance = instance;
    // The program's icon (resource 1) where the executable carries one.
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    window_class.lpszClassName = L"Tervala";
    if (RegisterClassExW(&window_class) == 0)
        startup_failure("the window class cannot be registered");

    const SIZE frame = frame_size(windowed_style, width, height);
    const HWND window = CreateWindowExW(
        0, window_class.lpszClassName, win32::display_text(caption).c_str(), windowed_style,
        CW_USEDEFAULT, CW_USEDEFAULT, frame.cx, frame.cy, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) startup_failure("the window cannot be created");
    make_gl_context(window);
    main_window.store(window);
    // A wake-up asked for before the window existed.
    if (wake_posted.load()) PostMessageW(window, wm_wake, 0, 0);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    report_keys_already_down();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Nothing posts WM_QUIT: the exit sequence ends the process from another thread.
    for (;;)
        Sleep(INFINITE);
}

void set_window_caption(const char* caption) {
    if (const HWND window = main_window.load())
        SetWindowTextW(window, win32::display_text(caption).c_str());
}

void resize_window(int32_t width, int32_t height) {
    ask_change({false, width, height});
}

void enter_full_screen() {
    ask_change({true, 0, 0});
}

void request_paint() {
    if (const HWND window = main_window.load()) InvalidateRect(window, nullptr, FALSE);
}

void show_back_buffer() {
    SwapBuffers(device_context);
}

void wake_window() {
    if (wake_posted.exchange(true)) return; // one is already on its way
    if (const HWND window = main_window.load()) PostMessageW(window, wm_wake, 0, 0);
}

int32_t back_buffer_age() {
    return 0; // WGL does not tell
}

bool back_buffer_rows_showable() {
    return false; // WGL has no way to show a part of the back buffer
}

void show_back_buffer_rows(int32_t, int32_t, int32_t, int32_t) {}

} // namespace tervala
