/*
 * Turns GLUT keyboard callbacks into key codes and hands presses to key_down and releases to
 * key_up. Character keys are translated with the Ctrl and Shift state GLUT reports for that event.
 * Special keys go through special_key_code, and a code of 0 from it drops the event. The
 * static_asserts pin GLUT's special-key numbers to glut_special, so a GLUT value can be passed
 * through unchanged.
 */
#include <GL/freeglut.h>

#include "console/key_callbacks.h"
#include "console/key_sources.h"
#include "console/keyboard.h"

namespace tervala {

// If the GLUT headers ever numbered a key differently, the build stops here rather than
// special_key_code silently mapping the wrong key.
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

int32_t character_code(unsigned char key) {
    // GLUT allows glutGetModifiers only inside an input callback, so the modifier state is read
    // here, once per event, and not stored.
    const int modifiers = glutGetModifiers();
    return character_key_code(key, (modifiers & GLUT_ACTIVE_CTRL) != 0,
                              (modifiers & GLUT_ACTIVE_SHIFT) != 0);
}

} // namespace

void keyboard_callback(unsigned char key, int, int) {
    key_down(character_code(key));
}

void keyboard_up_callback(unsigned char key, int, int) {
    key_up(character_code(key));
}

void special_callback(int key, int, int) {
    // Special keys without a code (0) are neither pressed nor released.
    if (const int32_t code = special_key_code(key)) key_down(code);
}

void special_up_callback(int key, int, int) {
    if (const int32_t code = special_key_code(key)) key_up(code);
}

} // namespace tervala
