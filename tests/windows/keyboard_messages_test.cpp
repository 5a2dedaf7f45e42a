// Windows' keyboard messages through the intake: the same key presses give the program the same
// keys as on X11.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/window_state.h"
#include "core/host_state.h"
#include "platform/key_codes.h"
#include "platform/win32/desktop/win32_key_codes.h"

using namespace tervala;
namespace vk = tervala::win32::vk;

namespace {

// Windows virtual-key values for the keys these tests use that vk does not name.
constexpr int vk_tab = 0x09, vk_capital = 0x14, vk_return = 0x0D, vk_a = 0x41, vk_z = 0x5A;

// A key message's lParam: scan code, extended bit, and whether the key was already down (an
// automatic repeat).
uint32_t lparam(int scan, bool extended = false, bool repeat = false) {
    // Bit 0 sets a repeat count of 1, bits 16 to 23 hold the scan code, bit 24 the extended flag
    // and bit 30 the previous down state. For example, lparam(0x1D, true) is 0x011D0001.
    return 1u | static_cast<uint32_t>(scan) << 16 | (extended ? 1u << 24 : 0u) |
           (repeat ? 1u << 30 : 0u);
}

// A keyboard intake fed by the messages a window receives, with the modifiers tracked as
// GetKeyState would report them.
struct windows_keys : ::testing::Test {
    window_state window;
    keyboard keys{window};
    std::vector<std::pair<char, int32_t>> reported; // ('d' or 'u', code) in order
    // Both callbacks log before passing the code on to keys. This lets tests check presses and
    // releases, such as Ctrl and Break, that leave nothing in the ring.
    win32::keyboard_messages messages{[this](int32_t code) {
                                          reported.emplace_back('d', code);
                                          keys.key_down(code);
                                      },
                                      [this](int32_t code) {
                                          reported.emplace_back('u', code);
                                          keys.key_up(code);
                                      }};
    // These mirror the held modifiers as down and up change them; ctrl goes to key_pressed, and
    // both go to character.
    bool ctrl = false;
    bool shift = false;

    void SetUp() override {
        host_state.reset();
        keys.reset();
    }
    void TearDown() override { host_state.reset(); }

    void down(int virtual_key, int scan, bool extended = false, bool repeat = false) {
        if (virtual_key == vk::control) ctrl = true;
        if (virtual_key == vk::shift) shift = true;
        messages.key_pressed(virtual_key, lparam(scan, extended, repeat), ctrl);
    }
    void up(int virtual_key, int scan, bool extended = false) {
        if (virtual_key == vk::control) ctrl = false;
        if (virtual_key == vk::shift) shift = false;
        // key_released gets only the lParam, so a release is matched by its scan code and extended
        // bit, whatever the modifiers are by then.
        messages.key_released(lparam(scan, extended));
    }
    void character(uint32_t unit) { messages.character(unit, ctrl, shift); }

    // A key that types a character: its press, the character TranslateMessage makes, its release.
    void typed(int virtual_key, int scan, uint32_t unit) {
        down(virtual_key, scan);
        character(unit);
        up(virtual_key, scan);
    }
    void pressed(int virtual_key, int scan, bool extended = false) {
        down(virtual_key, scan, extended);
        up(virtual_key, scan, extended);
    }

    // Every key in the ring as the real-window tests show them: a printable character as itself,
    // another as <code>, an extended key as <0;scan>.
    std::string ring() {
        std::string shown;
        // Drains the ring until read_key finds it empty. An entry with character 0 and a scan code
        // is shown by its scan; for example, F1 with scan 0x3B shows as <0;59>.
        while (const auto entry = keys.read_key()) {
            if (entry->character == 0 && entry->scan != 0)
                shown += "<0;" + std::to_string(entry->scan) + ">";
            else if (entry->character >= 32 && entry->character < 127)
                shown += static_cast<char>(entry->character);
            else
                shown += "<" + std::to_string(entry->character) + ">";
        }
        return shown;
    }
};

TEST_F(windows_keys, control_function_and_cursor_keys_give_the_codes_the_x11_window_gives) {
    // The keys of the real-window keyboard test, as Windows delivers them.
    down(vk::control, 0x1D);
    typed(vk_a, 0x1E, 1);
    typed(vk_z, 0x2C, 26);
    up(vk::control, 0x1D);
    down(vk::shift, 0x2A);
    typed(vk_tab, 0x0F, 9);
    up(vk::shift, 0x2A);
    typed(vk_tab, 0x0F, 9);
    pressed(vk::f1, 0x3B);
    down(vk::shift, 0x2A);
    pressed(vk::f1, 0x3B);
    up(vk::shift, 0x2A);
    pressed(vk::up, 0x48, true);
    down(vk::control, 0x1D);
    pressed(vk::left, 0x4B, true);
    up(vk::control, 0x1D);
    down(vk::menu, 0x38); // Alt+a: WM_SYSKEYDOWN and WM_SYSCHAR
    typed(vk_a, 0x1E, 'a');
    up(vk::menu, 0x38);
    typed(0x1B, 0x01, 27);
    typed(vk_return, 0x1C, 13);
    // Read in order: Ctrl+A and Ctrl+Z as 1 and 26, Shift+Tab as scan 15, Tab as 9, F1, Shift+F1
    // as scan 84, Up, Ctrl+Left as scan 115, Alt+a as scan 30, then Escape and Enter as 27 and 13.
    EXPECT_EQ(ring(), "<1><26><0;15><9><0;59><0;84><0;72><0;115><0;30><27><13>");
}

TEST_F(windows_keys, ctrl_enter_and_ctrl_backspace_come_back_as_their_keys_with_ctrl) {
    down(vk::control, 0x1D);
    typed(vk_return, 0x1C, 10); // Windows types line feed
    typed(0x08, 0x0E, 127);     // and Delete for Ctrl+Backspace
    up(vk::control, 0x1D);
    // The ring keeps the characters Windows typed, 10 and 127, even though character_code names
    // them enter and backspace.
    EXPECT_EQ(ring(), "<10><127>");
}

TEST_F(windows_keys, latin_1_characters_arrive_and_others_are_dropped) {
    typed(0xDE, 0x28, 0xE9);   // é
    typed(0x45, 0x12, 0x20AC); // € has no code of its own
    typed(0x31, 0x02, '1');
    // 0xE9 fits in Latin-1 and is stored as 233. 0x20AC does not fit, so it leaves nothing, and
    // only the '1' follows.
    EXPECT_EQ(ring(), "<233>1");
}

TEST_F(windows_keys, alt_enter_advances_full_screen_and_stores_no_key) {
    down(vk::menu, 0x38);
    typed(vk_return, 0x1C, 13);
    up(vk::menu, 0x38);
    // Alt+Enter only moves the full-screen cycle and stores no key; the plain Enter that follows
    // after Alt's release stores 13.
    EXPECT_EQ(window.fullscreen_request, 1);
    EXPECT_EQ(ring(), "");
    typed(vk_return, 0x1C, 13);
    EXPECT_EQ(ring(), "<13>");
}

TEST_F(windows_keys, ctrl_pause_is_break_and_its_release_without_ctrl_still_releases_it) {
    down(vk::control, 0x1D);
    down(vk::pause, 0x45);
    // With Ctrl held, Pause becomes break_key and at once sets exit_requested.
    EXPECT_TRUE(host_state.exit_requested.load());
    up(vk::control, 0x1D);
    up(vk::pause, 0x45);
    const std::vector<std::pair<char, int32_t>> expected = {{'d', key_code::left_ctrl},
                                                            {'d', key_code::break_key},
                                                            {'u', key_code::left_ctrl},
                                                            {'u', key_code::break_key}};
    // The Break release arrives after Ctrl is up, yet it is still reported as break_key, because
    // the release follows the press and not the current modifiers.
    EXPECT_EQ(reported, expected);
}

TEST_F(windows_keys, a_character_is_released_with_its_key) {
    down(vk::shift, 0x2A);
    down(vk_a, 0x1E);
    character('A');
    up(vk::shift, 0x2A); // Shift up first: the key still releases the A it typed
    up(vk_a, 0x1E);
    const std::vector<std::pair<char, int32_t>> expected = {
        {'d', key_code::left_shift}, {'d', 'A'}, {'u', key_code::left_shift}, {'u', 'A'}};
    EXPECT_EQ(reported, expected);
}

TEST_F(windows_keys, a_held_shift_repeating_does_not_end_a_pause_but_the_next_key_does) {
    pressed(vk::pause, 0x45);
    // Pause alone sets paused. A fresh Shift press ends it; messages with the repeat bit set do
    // not.
    ASSERT_TRUE(host_state.paused.load());
    down(vk::shift, 0x2A);
    EXPECT_FALSE(host_state.paused.load()) << "the Shift press is the next key";
    pressed(vk::pause, 0x45);
    down(vk::shift, 0x2A, false, true); // Windows repeats the held Shift
    down(vk::shift, 0x2A, false, true);
    EXPECT_TRUE(host_state.paused.load());
    typed(vk_a, 0x1E, 'A');
    // The typed A ends the second pause, and the empty ring shows that the key ending a pause is
    // not stored.
    EXPECT_FALSE(host_state.paused.load());
    EXPECT_EQ(ring(), "");
}

TEST_F(windows_keys, keys_held_when_the_window_loses_the_keyboard_are_released) {
    down(vk::menu, 0x38); // Alt+Tab to another window: Alt's release goes there
    // focus_lost releases the Alt whose up message never arrives, so the later Enter is a plain
    // Enter: no full-screen request, and 13 stored.
    messages.focus_lost();
    typed(vk_return, 0x1C, 13);
    EXPECT_EQ(window.fullscreen_request, -1);
    EXPECT_EQ(ring(), "<13>");
}

TEST(windows_key_codes, virtual_keys) {
    struct row {
        const char* name;
        int virtual_key;
        int scan;
        bool extended;
        bool ctrl;
        int32_t code;
    };
    // A code of 0 means virtual_key_code yields nothing: the key comes through its character
    // message or, for Caps Lock, as a state. F5 shows a code built from its scan, 0x3F00. Right
    // Ctrl and right Alt differ from the left ones only by the extended bit, and right Shift by
    // its scan 0x36. Home gives the same code with or without the extended bit. Pause with Ctrl
    // and vk::cancel both give break_key.
    const row rows[] = {
        {"F1", vk::f1, 0x3B, false, false, key_code::f1},
        {"F5", vk::f1 + 4, 0x3F, false, false, 0x3F00},
        {"F10", vk::f10, 0x44, false, false, key_code::f10},
        {"F11", vk::f11, 0x57, false, false, key_code::f11},
        {"F12", vk::f12, 0x58, false, false, key_code::f12},
        {"Home", vk::home, 0x47, true, false, key_code::home},
        {"keypad Home (Num Lock off)", vk::home, 0x47, false, false, key_code::home},
        {"End", vk::end, 0x4F, true, false, key_code::end},
        {"Page Up", vk::prior, 0x49, true, false, key_code::page_up},
        {"Page Down", vk::next, 0x51, true, false, key_code::page_down},
        {"Insert", vk::insert, 0x52, true, false, key_code::insert},
        {"Delete", vk::del, 0x53, true, false, key_code::del},
        {"Down", vk::down, 0x50, true, false, key_code::down},
        {"Right", vk::right, 0x4D, true, false, key_code::right},
        {"left Shift", vk::shift, 0x2A, false, false, key_code::left_shift},
        {"right Shift", vk::shift, 0x36, false, false, key_code::right_shift},
        {"left Ctrl", vk::control, 0x1D, false, false, key_code::left_ctrl},
        {"right Ctrl", vk::control, 0x1D, true, true, key_code::right_ctrl},
        {"left Alt", vk::menu, 0x38, false, false, key_code::left_alt},
        {"right Alt", vk::menu, 0x38, true, false, key_code::right_alt},
        {"Pause", vk::pause, 0x45, false, false, key_code::pause},
        {"Ctrl+Pause", vk::pause, 0x45, false, true, key_code::break_key},
        {"Ctrl+Break as Windows names it", vk::cancel, 0x46, true, true, key_code::break_key},
        {"Scroll Lock", vk::scroll, 0x46, false, false, key_code::scroll_lock},
        {"a letter: its character follows", vk_a, 0x1E, false, false, 0},
        {"Enter: its character follows", vk_return, 0x1C, false, false, 0},
        {"Caps Lock: read as a state", vk_capital, 0x3A, false, false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(win32::virtual_key_code(r.virtual_key, r.scan, r.extended, r.ctrl), r.code);
    }
}

TEST(windows_key_codes, characters) {
    struct row {
        const char* name;
        uint32_t unit;
        bool ctrl;
        bool shift;
        int32_t code;
    };
    // Control characters 1 to 26 become their letter, lowercase unless Shift is held. With Ctrl,
    // 10 becomes enter and 127 becomes backspace; 8 is backspace and 27 is escape, with or without
    // Ctrl. Units up to 0xFF pass through, and 0x100 gives -1.
    const row rows[] = {
        {"a", 'a', false, false, 'a'},
        {"Ctrl+A", 1, true, false, 'a'},
        {"Ctrl+Shift+A", 1, true, true, 'A'},
        {"Ctrl+Z", 26, true, false, 'z'},
        {"Ctrl+Enter", 10, true, false, key_code::enter},
        {"Ctrl+Backspace", 127, true, false, key_code::backspace},
        {"Backspace", 8, false, false, key_code::backspace},
        {"Escape", 27, false, false, key_code::escape},
        {"Ctrl+[ is Escape", 27, true, false, key_code::escape},
        {"y with diaeresis", 0xFF, false, false, 0xFF},
        {"past Latin-1", 0x100, false, false, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(win32::character_code(r.unit, r.ctrl, r.shift), r.code);
    }
}

} // namespace
