// The window on X11 through freeglut and GLX. The window thread runs its own event loop around
// freeglut's single-pass glutMainLoopEvent: it sleeps in poll() on freeglut's X connection, the
// keyboard's own connection and a wake pipe, so a window with nothing new to show costs no
// wake-ups at all.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#undef min
#undef max

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/lock_keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/x11/glut_key_codes.h"
#include "platform/x11/x11_parts.h"

namespace tervala {

static_assert(GLUT_KEY_F1 == glut_special::f1 && GLUT_KEY_F10 == glut_special::f10 &&
              GLUT_KEY_F11 == glut_special::f11 && GLUT_KEY_F12 == glut_special::f12);
static_assert(GLUT_KEY_LEFT == glut_special::left && GLUT_KEY_UP == glut_special::up &&
              GLUT_KEY_RIGHT == glut_special::right && GLUT_KEY_DOWN == glut_special::down);
static_assert(GLUT_KEY_PAGE_UP == glut_special::page_up &&
              GLUT_KEY_PAGE_DOWN == glut_special::page_down &&
              GLUT_KEY_HOME == glut_special::home && GLUT_KEY_END == glut_special::end &&
              GLUT_KEY_INSERT == glut_special::insert);
static_assert(GLUT_KEY_SHIFT_L == glut_special::shift_l &&
              GLUT_KEY_SHIFT_R == glut_special::shift_r &&
              GLUT_KEY_CTRL_L == glut_special::ctrl_l && GLUT_KEY_CTRL_R == glut_special::ctrl_r &&
              GLUT_KEY_ALT_L == glut_special::alt_l && GLUT_KEY_ALT_R == glut_special::alt_r);

namespace {

window_events events;        // set once before any thread starts
int wake_pipe[2] = {-1, -1}; // written by any thread, read by the window thread
bool work_posted = false;    // window thread: freeglut has work queued for its next pass

// The first connection, which tells whether there is a display at all, stays open until
// freeglut has its own: a server whose only client leaves resets itself, and a connection made
// meanwhile fails.
Display* first_connection = nullptr;

// A connection to the server lost (on any thread, any connection): Xlib would end the process
// at once, with the sound device open. The exit sequence ends it instead.
int on_connection_lost(Display*) {
    events.lost("the connection to the X display was lost");
    return 0;
}

// freeglut's fatal errors, such as a display it cannot open: freeglut expects no return.
void on_glut_error(const char* format, va_list arguments) {
    char why[256];
    std::vsnprintf(why, sizeof why, format, arguments);
    events.lost(why);
}

// freeglut destroys its window on WM_DELETE_WINDOW whatever its close action says. The request is
// taken out of freeglut's own connection where Xlib converts the wire event, before freeglut can
// see it. No Xlib call may be made in here.
using wire_to_event_proc = Bool (*)(Display*, XEvent*, xEvent*);
wire_to_event_proc freeglut_client_message = nullptr;
Atom wm_protocols = 0;
Atom wm_delete_window = 0;

Bool intercept_client_message(Display* display, XEvent* event, xEvent* wire) {
    const auto type = static_cast<Atom>(wire->u.clientMessage.u.l.type);
    const auto protocol =
        static_cast<Atom>(static_cast<uint32_t>(wire->u.clientMessage.u.l.longs0));
    if (type == wm_protocols && protocol == wm_delete_window) {
        events.close();
        return False;
    }
    return freeglut_client_message(display, event, wire);
}

// An Expose means the window's contents are lost: the next paint draws and shows all of it. Set
// where Xlib converts the event, before freeglut merges it with a repaint asked for.
wire_to_event_proc xlib_expose = nullptr;
bool contents_lost = true; // window thread; the first paint shows everything

Bool note_expose(Display* display, XEvent* event, xEvent* wire) {
    contents_lost = true;
    return xlib_expose(display, event, wire);
}

// GLX_MESA_copy_sub_buffer, where the display offers it: shows a band of the back buffer.
using copy_sub_buffer_proc = void (*)(Display*, GLXDrawable, int, int, int, int);
copy_sub_buffer_proc copy_sub_buffer = nullptr;

void find_copy_sub_buffer(Display* display) {
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (extensions == nullptr || std::strstr(extensions, "GLX_MESA_copy_sub_buffer") == nullptr)
        return;
    copy_sub_buffer = reinterpret_cast<copy_sub_buffer_proc>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
}

// Matches a close request that Xlib converted before the hook was in place.
Bool is_close_request(Display*, XEvent* event, XPointer) {
    return event->type == ClientMessage && event->xclient.message_type == wm_protocols &&
           static_cast<Atom>(event->xclient.data.l[0]) == wm_delete_window;
}

void hook_close_request(Display* display) {
    wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    freeglut_client_message = XESetWireToEvent(display, ClientMessage, &intercept_client_message);
    XEvent early;
    while (XCheckIfEvent(display, &early, &is_close_request, nullptr))
        events.close();
}

// Only reached if freeglut saw a close request after all.
void close_callback() {
    events.close();
}

// freeglut sets no WM_CLASS; desktops match this one with the desktop entry's StartupWMClass.
void set_window_class(Display* display, XID window) {
    char instance[] = "tervala";
    char class_name[] = "Tervala";
    XClassHint hint{instance, class_name};
    XSetClassHint(display, window, &hint);
}

void keyboard_callback(unsigned char key, int, int) {
    const int modifiers = glutGetModifiers();
    events.key_down(character_key_code(key, (modifiers & GLUT_ACTIVE_CTRL) != 0,
                                       (modifiers & GLUT_ACTIVE_SHIFT) != 0));
}

void keyboard_up_callback(unsigned char key, int, int) {
    const int modifiers = glutGetModifiers();
    events.key_up(character_key_code(key, (modifiers & GLUT_ACTIVE_CTRL) != 0,
                                     (modifiers & GLUT_ACTIVE_SHIFT) != 0));
}

void special_callback(int key, int, int) {
    if (const int32_t code = special_key_code(key)) events.key_down(code);
}

void special_up_callback(int key, int, int) {
    if (const int32_t code = special_key_code(key)) events.key_up(code);
}

void reshape_callback(int width, int height) {
    events.resized(width, height);
}

// True when something woke the window thread; empties the pipe.
bool take_wake_ups() {
    char buffer[64];
    bool woken = false;
    while (read(wake_pipe[0], buffer, sizeof buffer) > 0)
        woken = true;
    return woken;
}

[[noreturn]] void event_loop(Display* display, int keyboard_fd) {
    pollfd watched[3] = {{ConnectionNumber(display), POLLIN, 0},
                         {wake_pipe[0], POLLIN, 0},
                         {keyboard_fd, POLLIN, 0}};
    const nfds_t count = keyboard_fd >= 0 ? 3 : 2;
    for (;;) {
        work_posted = false;
        glutMainLoopEvent();
        x11::poll_keyboard_connection(events);
        if (take_wake_ups()) events.woken();
        // What the callbacks or `woken` asked of freeglut is done on its next pass.
        if (work_posted || XPending(display) > 0) continue;
        while (poll(watched, count, -1) < 0 && errno == EINTR) {
        }
    }
}

} // namespace

bool open_window_system(const window_events& given, std::string& why) {
    events = given;
    // Every thread may open a connection of its own (message boxes, lock keys, the keyboard).
    XInitThreads();
    XSetIOErrorHandler(&on_connection_lost);
    first_connection = XOpenDisplay(nullptr);
    if (first_connection == nullptr) {
        const char* name = XDisplayName(nullptr);
        why = name == nullptr || *name == '\0'
                  ? "no X display (DISPLAY is not set); start it from a desktop session"
                  : std::string("cannot open the X display \"") + name + "\"";
        return false;
    }
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        why = "cannot make the window's wake-up pipe";
        return false;
    }
    set_message_box_presenter(&x11::message_box);
    set_lock_key_reader(&x11::lock_keys);
    return true;
}

void run_window(int32_t width, int32_t height, const char* caption) {
    static char program_name[] = "tervala";
    char* argv[] = {program_name, nullptr};
    int argc = 1;
    glutInitErrorFunc(&on_glut_error);
    glutInit(&argc, argv);
    XCloseDisplay(first_connection);
    first_connection = nullptr;
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    // Without a window manager nothing else would place it.
    glutInitWindowPosition(0, 0);
    if (!glutGet(GLUT_DISPLAY_MODE_POSSIBLE))
        events.lost("the display offers no double-buffered RGBA mode with a depth buffer");
    // Should a close request ever reach freeglut, it must not end the process from this thread.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutCreateWindow(caption);
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    set_window_class(display, window);
    // The close request is hooked as soon as the window exists, before anything reads events.
    hook_close_request(display);
    xlib_expose = XESetWireToEvent(display, Expose, &note_expose);
    find_copy_sub_buffer(display);
    glutCloseFunc(&close_callback);
    const int keyboard_fd = x11::open_keyboard_connection(window, events.key_down);

    glutDisplayFunc(events.paint);
    glutReshapeFunc(&reshape_callback);
    glutKeyboardFunc(&keyboard_callback);
    glutKeyboardUpFunc(&keyboard_up_callback);
    glutSpecialFunc(&special_callback);
    glutSpecialUpFunc(&special_up_callback);
    event_loop(display, keyboard_fd);
}

void set_window_caption(const char* caption) {
    glutSetWindowTitle(caption);
}

void resize_window(int32_t width, int32_t height) {
    glutReshapeWindow(width, height);
    work_posted = true;
}

void enter_full_screen() {
    glutFullScreen();
    work_posted = true;
}

void request_paint() {
    glutPostRedisplay();
    work_posted = true;
}

void show_back_buffer() {
    glutSwapBuffers();
}

int32_t back_buffer_age() {
    static const bool known = [] {
        Display* display = glXGetCurrentDisplay();
        const char* extensions = display != nullptr
                                     ? glXQueryExtensionsString(display, DefaultScreen(display))
                                     : nullptr;
        return extensions != nullptr && std::strstr(extensions, "GLX_EXT_buffer_age") != nullptr;
    }();
    if (!known) return 0;
    unsigned int age = 0;
    glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_BACK_BUFFER_AGE_EXT,
                     &age);
    return static_cast<int32_t>(age);
}

bool back_buffer_rows_showable() {
    const bool lost = contents_lost;
    contents_lost = false;
    return copy_sub_buffer != nullptr && !lost;
}

void show_back_buffer_rows(int32_t first, int32_t last, int32_t window_w, int32_t window_h) {
    // GLX counts rows from the bottom.
    copy_sub_buffer(glXGetCurrentDisplay(), glXGetCurrentDrawable(), 0, window_h - 1 - last,
                    window_w, last - first + 1);
}

void wake_window() {
    if (wake_pipe[1] < 0) return;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &byte, 1);
}

} // namespace tervala
