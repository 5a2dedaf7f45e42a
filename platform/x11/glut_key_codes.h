// freeglut's keys as intake key codes: kept free of freeglut's header so that the mapping can be
// tested headless; window_glut.cpp checks the numbers against the header and binds the callbacks.
#pragma once

#include <cstdint>

namespace tervala {

// freeglut's special-key numbers (checked against its header where the callbacks are bound).
namespace glut_special {
inline constexpr int f1 = 1;
inline constexpr int f10 = 10;
inline constexpr int f11 = 11;
inline constexpr int f12 = 12;
inline constexpr int left = 100;
inline constexpr int up = 101;
inline constexpr int right = 102;
inline constexpr int down = 103;
inline constexpr int page_up = 104;
inline constexpr int page_down = 105;
inline constexpr int home = 106;
inline constexpr int end = 107;
inline constexpr int insert = 108;
inline constexpr int shift_l = 112;
inline constexpr int shift_r = 113;
inline constexpr int ctrl_l = 114;
inline constexpr int ctrl_r = 115;
inline constexpr int alt_l = 116;
inline constexpr int alt_r = 117;
} // namespace glut_special

// The intake code for a character callback. With Ctrl reported, 10 becomes Enter and 1-26
// become their letter again (capital with Shift), so that the translation table applies the
// Ctrl column itself; 127 is the Delete key.
int32_t character_key_code(unsigned char key, bool ctrl, bool shift);

// The intake code for a special-key callback, or 0 for a key the intake ignores.
int32_t special_key_code(int key);

} // namespace tervala
