// freeglut's character and special keys as intake key codes.
#include "platform/x11/glut_key_codes.h"

#include "platform/key_codes.h"

namespace tervala {

// Ctrl+C arrives as 3: 3 + 96 = 99 gives c, and with Shift 3 + 64 = 67 gives C.
int32_t character_key_code(unsigned char key, bool ctrl, bool shift) {
    if (ctrl) {
        // Checked before the letter range, which also holds 10, so that this code becomes Enter
        // and not j.
        if (key == key_code::line_feed) return key_code::enter;
        if (key >= 1 && key <= 26) return key + (shift ? 64 : 96);
    }
    if (key == key_code::del_character) return key_code::del;
    return key;
}

int32_t special_key_code(int key) {
    using namespace glut_special;
    // F1-F10 arrive as 1-10, and their intake codes lie 0x100 apart from key_code::f1: F3 (3)
    // gives key_code::f1 + 0x200. F11 and F12 have codes of their own below.
    if (key >= f1 && key <= f10) return key_code::f1 + (key - f1) * 0x100;
    switch (key) {
    case f11:
        return key_code::f11;
    case f12:
        return key_code::f12;
    case left:
        return key_code::left;
    case up:
        return key_code::up;
    case right:
        return key_code::right;
    case down:
        return key_code::down;
    case page_up:
        return key_code::page_up;
    case page_down:
        return key_code::page_down;
    case home:
        return key_code::home;
    case end:
        return key_code::end;
    case insert:
        return key_code::insert;
    case shift_l:
        return key_code::left_shift;
    case shift_r:
        return key_code::right_shift;
    case ctrl_l:
        return key_code::left_ctrl;
    case ctrl_r:
        return key_code::right_ctrl;
    case alt_l:
        return key_code::left_alt;
    case alt_r:
        return key_code::right_alt;
    default:
        return 0;
    }
}

} // namespace tervala
