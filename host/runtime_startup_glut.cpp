// The process entry's start-up on X11: the device-free steps, the threads, then freeglut's
// window on the main thread, which stays in freeglut's loop for the rest of the process.
#include <atomic>
#include <cstdio>

// GLEW must come before any other GL header.
#include <GL/glew.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#undef min
#undef max

#include "host/host_state.h"
#include "host/runtime_init.h"
#include "host/runtime_parts.h"
#include "host/runtime_startup.h"
#include "host/window_callbacks.h"
#include "host/window_title.h"
#include "platform/clock.h"
#include "platform/lock_keys_x11.h"
#include "platform/message_box_x11.h"
#include "platform/process_exit.h"
#include "services/runtime_error.h"

namespace tervala {
namespace {

std::atomic<bool> framebuffer_objects{false};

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
        on_close_request();
        return False;
    }
    return freeglut_client_message(display, event, wire);
}

// Matches a close request that Xlib converted before the hook was in place.
Bool is_close_request(Display*, XEvent* event, XPointer) {
    return event->type == ClientMessage && event->xclient.message_type == wm_protocols &&
           static_cast<Atom>(event->xclient.data.l[0]) == wm_delete_window;
}

void hook_close_request() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) return;
    wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    freeglut_client_message = XESetWireToEvent(display, ClientMessage, &intercept_client_message);
    XEvent early;
    while (XCheckIfEvent(display, &early, &is_close_request, nullptr))
        on_close_request();
}

// Only reached if freeglut saw a close request after all.
void close_callback() {
    on_close_request();
}

// freeglut sets no WM_CLASS; desktops match this one with the desktop entry's StartupWMClass.
// It is set as soon as freeglut has made the window.
void set_window_class() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) return;
    char instance[] = "tervala";
    char class_name[] = "Tervala";
    XClassHint hint{instance, class_name};
    XSetClassHint(display, window, &hint);
}

// The close request is hooked as soon as the window exists, before anything else reads events.
void create_glut_window(const char* title) {
    glutCreateWindow(title);
    set_window_class();
    hook_close_request();
}

void apply_title(const char* title) {
    glutSetWindowTitle(title);
}

void require_x_display() {
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) {
        XCloseDisplay(display);
        return;
    }
    const char* name = XDisplayName(nullptr);
    if (name == nullptr || *name == '\0')
        std::fputs("tervala: no X display (DISPLAY is not set); start it from a desktop session\n",
                   stderr);
    else
        std::fprintf(stderr, "tervala: cannot open the X display \"%s\"\n", name);
    process_exit(1);
}

void register_callbacks() {
    const window_callbacks_t& c = window_callbacks;
    if (c.display) glutDisplayFunc(c.display);
    if (c.timer) glutTimerFunc(8, c.timer, 0);
    if (c.keyboard) glutKeyboardFunc(c.keyboard);
    if (c.keyboard_up) glutKeyboardUpFunc(c.keyboard_up);
    if (c.special) glutSpecialFunc(c.special);
    if (c.special_up) glutSpecialUpFunc(c.special_up);
    if (c.mouse) glutMouseFunc(c.mouse);
    if (c.motion) glutMotionFunc(c.motion);
    if (c.passive_motion) glutPassiveMotionFunc(c.passive_motion);
    if (c.reshape) glutReshapeFunc(c.reshape);
    if (c.mouse_wheel) glutMouseWheelFunc(c.mouse_wheel);
}

// Stands in for render_frame until the presentation supplies one: freeglut requires a display
// callback for a window.
void clear_window() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

} // namespace

bool framebuffer_objects_available() {
    return framebuffer_objects.load();
}

int runtime_startup(int argc, char** argv, program_logic logic) {
    // Every thread may open a connection of its own (message boxes, lock keys).
    XInitThreads();
    require_x_display();
    use_x11_message_box();
    use_x11_lock_keys();
    install_core_parts();
    install_device_parts();
    set_window_title_applier(&apply_title);

    runtime_init_core(argc, argv);
    runtime_start_threads(logic);

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(640, 400);
    // Without a window manager nothing else would place it.
    glutInitWindowPosition(0, 0);
    if (!glutGet(GLUT_DISPLAY_MODE_POSSIBLE)) {
        std::fputs("tervala: the display offers no double-buffered RGBA mode with a depth "
                   "buffer\n",
                   stderr);
        process_exit(1);
    }
    // Should a close request ever reach freeglut, it must not end the process from this thread.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    create_window_titled(&create_glut_window);
    glutCloseFunc(&close_callback);

    const GLenum glew_status = glewInit();
    if (glew_status != GLEW_OK)
        alert_text(reinterpret_cast<const char*>(glewGetErrorString(glew_status)));
    framebuffer_objects.store(glewIsSupported("GL_EXT_framebuffer_object") != 0);

    if (window_callbacks.window_ready) window_callbacks.window_ready();
    if (window_callbacks.display == nullptr) window_callbacks.display = &clear_window;
    register_callbacks();
    glutMainLoop();
    // Returning would run the static destructors under the running threads; the exit sequence
    // ends the process instead.
    on_close_request();
    for (;;)
        sleep_ms(16);
}

} // namespace tervala
