// Frames drawn with OpenGL 1.1 and GLU: one texture per new frame and a textured quad under an
// orthographic projection; shared by every window system that offers a GL context.
#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

#include "platform/frame_renderer.h"
#include "platform/gl/texture_padding.h"
#include "platform/message_box.h"

// Not in every platform's GL 1.1 header.
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace tervala {
namespace {

// The texture of the frame on screen; window thread only.
struct frame_texture {
    GLuint name = 0;
    int32_t texture_w = 0; // the texture's own size (a power of two after the fallback)
    int32_t texture_h = 0;
    int32_t frame_w = 0; // the frame the texture was made for
    int32_t frame_h = 0;
};

frame_texture texture;

// Uploads the frame as a new texture, falling back to a power-of-two copy and then to the mipmap
// builder when the driver refuses a size.
void upload_frame(const frame_view& frame) {
    if (texture.name != 0) glDeleteTextures(1, &texture.name);
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const int32_t w = frame.width, h = frame.height;
    texture.frame_w = w;
    texture.frame_h = h;
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, frame.pixels);
    texture.texture_w = w;
    texture.texture_h = h;
    if (glGetError() == GL_NO_ERROR) return;

    int32_t tw = 0, th = 0;
    const std::vector<uint32_t> copy = power_of_two_copy(frame.pixels, w, h, tw, th);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_BGRA, GL_UNSIGNED_BYTE, copy.data());
    texture.texture_w = tw;
    texture.texture_h = th;
    if (glGetError() == GL_NO_ERROR) return;

    texture.texture_w = w;
    texture.texture_h = h;
    const GLint result =
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, w, h, GL_BGRA, GL_UNSIGNED_BYTE, frame.pixels);
    if (result != 0) {
        platform_message_box("gluBuild2DMipmaps failed", "Alert", box_style::ok);
        platform_message_box(std::to_string(glGetError()), "Alert", box_style::ok);
    }
}

void draw_quad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const GLfloat* texcoords) {
    const auto left = static_cast<GLfloat>(x0), top = static_cast<GLfloat>(y0);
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

// Uploads rows first..last of the frame into the texture it was uploaded to before.
void upload_rows(const frame_view& frame, int32_t first, int32_t last) {
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, frame.width, last - first + 1, GL_BGRA,
                    GL_UNSIGNED_BYTE, frame.pixels + static_cast<std::size_t>(first) * frame.width);
}

} // namespace

bool draw_frame(const frame_view& frame, const frame_rows& upload, const frame_placement& d,
                int32_t window_w, int32_t window_h, bool rows_only) {
    const int32_t w = frame.width, h = frame.height;
    // Drawing only the new rows needs the frame shown one to one and a texture to draw from.
    const bool one_to_one = d.x0 == 0 && d.y0 == 0 && d.x1 == w - 1 && d.y1 == h - 1 &&
                            window_w == w && window_h == h && !d.letterbox;
    const bool partial = rows_only && one_to_one && !upload.all && texture.name != 0 &&
                         texture.frame_w == w && texture.frame_h == h;
    if (partial && upload.last < upload.first) return true; // the back buffer is already right
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, window_w, window_h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window_w, 0, window_h, -1, 1);
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<GLfloat>(-window_h), 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (partial) {
        // Window coordinates count rows from the bottom.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, window_h - 1 - upload.last, w, upload.last - upload.first + 1);
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    glEnable(GL_TEXTURE_2D);
    // Only a texture of the frame's own size can take a part of it; the fallbacks upload whole.
    const bool same_texture = texture.name != 0 && texture.frame_w == w && texture.frame_h == h &&
                              texture.texture_w == w && texture.texture_h == h;
    if (upload.all || !same_texture)
        upload_frame(frame);
    else if (upload.last >= upload.first)
        upload_rows(frame, upload.first, upload.last);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    const GLint filter = d.linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    // Texel centres a hair inside the frame's edge, so no neighbouring texel bleeds in.
    const auto tw = static_cast<GLfloat>(texture.texture_w);
    const auto th = static_cast<GLfloat>(texture.texture_h);
    const GLfloat u0 = 0.01f / tw, u1 = (static_cast<GLfloat>(w - 1) + 0.99f) / tw;
    const GLfloat v0 = 0.01f / th, v1 = (static_cast<GLfloat>(h - 1) + 0.99f) / th;
    const GLfloat texcoords[12] = {u0, v0, u1, v0, u0, v1, u0, v1, u1, v0, u1, v1};
    draw_quad(d.x0, d.y0, d.x1, d.y1, texcoords);
    glDisable(GL_TEXTURE_2D);

    if (d.letterbox) {
        glColor4f(0, 0, 0, 1);
        if (d.x0 > 0) {
            draw_quad(0, 0, d.x0 - 1, window_h - 1, nullptr);
            draw_quad(d.x1 + 1, 0, window_w - 1, window_h - 1, nullptr);
        } else {
            draw_quad(0, 0, window_w - 1, d.y0 - 1, nullptr);
            draw_quad(0, d.y1 + 1, window_w - 1, window_h - 1, nullptr);
        }
        glColor4f(1, 1, 1, 1);
    }
    glDisable(GL_SCISSOR_TEST);
    return partial;
}

} // namespace tervala
