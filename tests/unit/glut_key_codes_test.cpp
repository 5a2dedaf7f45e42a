// freeglut's character and special keys as intake key codes.
#include <gtest/gtest.h>

#include <utility>

#include "console/keyboard.h"
#include "console/window_state.h"
#include "platform/key_codes.h"
#include "platform/x11/glut_key_codes.h"

using namespace tervala;

namespace {

// Under Ctrl the callback's codes 1 to 26 become letters again, lower case or upper case by shift;
// 10 with Ctrl gives 13, 13 with Ctrl gives 'm', 127 gives key_code::del with or without Ctrl, and
// the other codes pass through unchanged.
TEST(glut_key_codes, character_callback_ctrl_adjustments) {
    struct row {
        unsigned char key;
        bool ctrl, shift;
        // The intake key code expected for that key and modifier state.
        int32_t code;
    };
    const row rows[] = {
        {'a', false, false, 'a'},
        {1, true, false, 'a'},
        {1, true, true, 'A'},
        {26, true, false, 'z'},
        {26, true, true, 'Z'},
        {10, true, false, 13},
        {10, false, false, 10},
        {13, true, false, 'm'},
        {27, true, false, 27},
        {127, false, false, key_code::del},
        {127, true, false, key_code::del},
        {0, true, false, 0},
        {200, true, true, 200},
        {9, false, false, 9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.key));
        EXPECT_EQ(character_key_code(r.key, r.ctrl, r.shift), r.code);
    }
}

TEST(glut_key_codes, ctrl_letter_from_the_callback_reaches_the_ring_as_ctrl_code) {
    window_state window;
    keyboard keys{window};
    // Ctrl goes down first, so the keyboard sees it held when the letter arrives.
    keys.key_down(key_code::left_ctrl);
    // character_key_code turns 1 under Ctrl into 'a', which then reaches the ring as character 1
    // with scan 30.
    keys.key_down(character_key_code(1, true, false));
    auto e = keys.read_key();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->character, 1);
    EXPECT_EQ(e->scan, 30);
}

// Each special-key number maps to one intake code; numbers outside the table, here 0, 13, 109 and
// 111, give 0.
TEST(glut_key_codes, special_callback_mapping) {
    const std::pair<int, int32_t> rows[] = {
        {1, 0x3B00},   {5, 0x3F00},   {10, 0x4400},  {11, 0x8500},  {12, 0x8600},  {100, 0x4B00},
        {101, 0x4800}, {102, 0x4D00}, {103, 0x5000}, {104, 0x4900}, {105, 0x5100}, {106, 0x4700},
        {107, 0x4F00}, {108, 0x5200}, {112, 100304}, {113, 100303}, {114, 100306}, {115, 100305},
        {116, 100308}, {117, 100307}, {109, 0},      {111, 0},      {0, 0},        {13, 0},
    };
    for (const auto& [key, code] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(special_key_code(key), code);
    }
}

} // namespace
