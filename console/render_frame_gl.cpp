/*
 * Paints the newest finished frame with OpenGL on the window thread. render_frame takes a slot,
 * lets the window rules resize or enter full screen, uploads the pixels into a single texture when
 * the slot is new, and draws it as a quad in pixel space, with black bars around a letterboxed
 * frame. It swaps unless the host is suspended. redisplay_timer polls for something new and
 * re-arms itself at the display rate.
 */
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "console/display_update.h"
#include "console/render_frame.h"
#include "console/texture_padding.h"
#include "console/window_state.h"
#include "host/host_state.h"
#include "services/runtime_error.h"

namespace tervala {
namespace {

// The texture of the frame on screen; window thread only.
struct frame_texture {
    GLuint name = 0;
    int32_t texture_w = 0; // the texture's own size (a power of two after the fallback)
    int32_t texture_h = 0;
};

frame_texture texture;
// Set while render_frame runs, so a call that arrives meanwhile returns at once.
std::atomic<bool> rendering{false};

// Uploads the slot's pixels as a new texture, falling back to a power-of-two copy and then to
// the mipmap builder when the driver refuses a size.
void upload_frame(const frame_slot& frame) {
    // Only one texture exists at a time.
    if (texture.name != 0) glDeleteTextures(1, &texture.name);
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Clamping keeps linear filtering at the frame's edges from blending in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const int32_t w = frame.width, h = frame.height;
    // Stale errors are drained so the next check sees only this upload's error.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, frame.pixels.get());
    texture.texture_w = w;
    texture.texture_h = h;
    if (glGetError() == GL_NO_ERROR) return;

    // The driver refused w × h, so a power-of-two copy goes up instead. Its size comes back in tw
    // and th, and the texture coordinates then cover only the frame's part of it.
    int32_t tw = 0, th = 0;
    const std::vector<uint32_t> copy = power_of_two_copy(frame.pixels.get(), w, h, tw, th);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_BGRA, GL_UNSIGNED_BYTE, copy.data());
    texture.texture_w = tw;
    texture.texture_h = th;
    if (glGetError() == GL_NO_ERROR) return;

    // gluBuild2DMipmaps scales the image to power-of-two sizes itself, so the recorded size stays
    // w × h and the coordinates span the whole texture.
    texture.texture_w = w;
    texture.texture_h = h;
    const GLint result = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, w, h, GL_BGRA, GL_UNSIGNED_BYTE,
                                           frame.pixels.get());
    if (result != 0) {
        alert_text("gluBuild2DMipmaps failed");
        alert_number(static_cast<int32_t>(glGetError()));
    }
}

void draw_quad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const GLfloat* texcoords) {
    const auto left = static_cast<GLfloat>(x0), top = static_cast<GLfloat>(y0);
    // The rectangle is inclusive, so the far edges are x1 + 1 and y1 + 1: pixels 0..639 span 0 to
    // 640.
    const auto right = static_cast<GLfloat>(x1 + 1), bottom = static_cast<GLfloat>(y1 + 1);
    const GLfloat vertices[12] = {left, top,    right, top, left,  bottom,
                                  left, bottom, right, top, right, bottom};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    if (texcoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

struct rendering_guard {
    // exchange returns the previous value, so entered is true only for the call that found no
    // render running, and only that call clears the flag.
    bool entered = !rendering.exchange(true);
    ~rendering_guard() {
        if (entered) rendering.store(false);
    }
};

} // namespace

void render_frame() {
    const rendering_guard guard;
    if (!guard.entered) return;

    bool taken = false;
    const int slot = screen_frames.take_newest(taken);
    if (slot < 0) return;
    // Every call draws: the timer below asks only when there is something new, and freeglut asks
    // after an expose or a reshape, when the window's contents are gone.
    window_state.resized = 0;
    const frame_slot& frame = screen_frames[slot];
    const int32_t w = frame.width, h = frame.height;

    const window_actions actions = apply_window_rules(w, h);
    if (actions.reshape) glutReshapeWindow(actions.reshape_width, actions.reshape_height);
    if (actions.enter_fullscreen) glutFullScreen();
    if (actions.redisplay) glutPostRedisplay();

    const int32_t window_w = window_state.width, window_h = window_state.height;
    const destination_rect d =
        frame_destination(window_w, window_h, w, h, window_state.fullscreen_mode,
                          window_state.smooth_fullscreen != 0);

    glDrawBuffer(GL_BACK);
    glViewport(0, 0, window_w, window_h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window_w, 0, window_h, -1, 1);
    // Scaling y by −1 and shifting by −window_h after glOrtho maps y = 0 to the top edge, so quads
    // follow frame row order.
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<GLfloat>(-window_h), 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    glEnable(GL_TEXTURE_2D);
    // A repaint after an expose reuses the existing texture; only a newly taken frame, or the
    // first one, is uploaded.
    if (taken || texture.name == 0) upload_frame(frame);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    const GLint filter = d.linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    const auto tw = static_cast<GLfloat>(texture.texture_w);
    const auto th = static_cast<GLfloat>(texture.texture_h);
    // The coordinates are divided by the texture's own size and inset by 0.01 texel. For w = 640
    // in a 1024-wide texture, u1 = 639.99 / 1024 ≈ 0.625.
    const GLfloat u0 = 0.01f / tw, u1 = (static_cast<GLfloat>(w - 1) + 0.99f) / tw;
    const GLfloat v0 = 0.01f / th, v1 = (static_cast<GLfloat>(h - 1) + 0.99f) / th;
    const GLfloat texcoords[12] = {u0, v0, u1, v0, u0, v1, u0, v1, u1, v0, u1, v1};
    draw_quad(d.x0, d.y0, d.x1, d.y1, texcoords);
    glDisable(GL_TEXTURE_2D);

    if (d.letterbox) {
        glColor4f(0, 0, 0, 1);
        // A frame starting right of the left edge gets bars left and right; otherwise the bars go
        // above and below.
        if (d.x0 > 0) {
            draw_quad(0, 0, d.x0 - 1, window_h - 1, nullptr);
            draw_quad(d.x1 + 1, 0, window_w - 1, window_h - 1, nullptr);
        } else {
            draw_quad(0, 0, window_w - 1, d.y0 - 1, nullptr);
            draw_quad(0, d.y1 + 1, window_w - 1, window_h - 1, nullptr);
        }
        glColor4f(1, 1, 1, 1);
    }

    // While bit 0 of suspended is set, the back buffer is drawn but not shown.
    if ((host_state.suspended.load() & 1) == 0) glutSwapBuffers();
}

// Asks for a repaint only when there is something to show, so an unchanged page costs no drawing.
void redisplay_timer(int value) {
    if (screen_frames.newer_frame_ready() || window_state.fullscreen_request != -1 ||
        window_state.resized != 0)
        glutPostRedisplay();
    // After the 4 ms sleep the timer waits the rest of a period: rate 60 gives trunc(16.67) − 4 =
    // 12 ms, about 16 ms per round. A rate of 250 or more gives 1 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    const double rate = host_state.display_rate.load();
    int period = static_cast<int>(std::trunc(1000.0 / rate)) - 4;
    if (period <= 0) period = 1;
    glutTimerFunc(static_cast<unsigned>(period), redisplay_timer, value);
}

void window_reshaped(int w, int h) {
    note_window_size(w, h);
}

} // namespace tervala
