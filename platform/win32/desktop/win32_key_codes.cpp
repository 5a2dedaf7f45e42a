// Windows' keyboard messages as intake key codes.
#include "platform/win32/desktop/win32_key_codes.h"

#include "platform/key_codes.h"

namespace tervala::win32 {

int32_t virtual_key_code(int virtual_key, int scan, bool extended, bool ctrl) {
    if (virtual_key >= vk::f1 && virtual_key <= vk::f10)
        return key_code::f1 + (virtual_key - vk::f1) * 0x100;
    switch (virtual_key) {
    case vk::f11:
        return key_code::f11;
    case vk::f12:
        return key_code::f12;
    case vk::left:
        return key_code::left;
    case vk::up:
        return key_code::up;
    case vk::right:
        return key_code::right;
    case vk::down:
        return key_code::down;
    case vk::prior:
        return key_code::page_up;
    case vk::next:
        return key_code::page_down;
    case vk::home:
        return key_code::home;
    case vk::end:
        return key_code::end;
    case vk::insert:
        return key_code::insert;
    case vk::del: // no WM_CHAR follows it
        return key_code::del;
    case vk::shift:
        return scan == right_shift_scan ? key_code::right_shift : key_code::left_shift;
    case vk::control:
        return extended ? key_code::right_ctrl : key_code::left_ctrl;
    case vk::menu:
        return extended ? key_code::right_alt : key_code::left_alt;
    case vk::pause:
        return ctrl ? key_code::break_key : key_code::pause;
    case vk::cancel:
        return key_code::break_key;
    case vk::scroll:
        return key_code::scroll_lock;
    default:
        return 0;
    }
}

int32_t character_code(uint32_t unit, bool ctrl, bool shift) {
    if (unit > 255) return -1;
    const auto key = static_cast<int32_t>(unit);
    if (ctrl) {
        if (key == key_code::line_feed) return key_code::enter;
        if (key >= 1 && key <= 26) return key + (shift ? 64 : 96);
        if (key == key_code::del_character) return key_code::backspace;
    }
    return key;
}

namespace {

// The key of a key message: its scan code and extended bit (bits 16-24 of lParam), plus one so
// that no key is 0.
uint32_t key_of(uint32_t lparam) {
    return ((lparam >> 16) & 0x1FF) + 1;
}

} // namespace

void keyboard_messages::key_pressed(int virtual_key, uint32_t lparam, bool ctrl) {
    const int32_t code = virtual_key_code(virtual_key, static_cast<int>((lparam >> 16) & 0xFF),
                                          (lparam & (1u << 24)) != 0, ctrl);
    if (code == 0) {
        character_key_ = key_of(lparam); // its character, if any, follows as WM_CHAR
        return;
    }
    // Windows repeats a held modifier; X11 does not, and every press counts in the intake (one
    // ends a pause).
    const bool repeated = (lparam & (1u << 30)) != 0;
    if (repeated &&
        (virtual_key == vk::shift || virtual_key == vk::control || virtual_key == vk::menu))
        return;
    pressed_[key_of(lparam)] = code;
    key_down_(code);
}

void keyboard_messages::key_released(uint32_t lparam) {
    const auto it = pressed_.find(key_of(lparam));
    if (it == pressed_.end()) return;
    const int32_t code = it->second;
    pressed_.erase(it);
    key_up_(code);
}

void keyboard_messages::character(uint32_t unit, bool ctrl, bool shift) {
    const int32_t code = character_code(unit, ctrl, shift);
    if (code < 0) return;
    key_down_(code);
    if (character_key_ != 0)
        pressed_[character_key_] = code;
    else
        key_up_(code); // no key to release it later (a character made by other means)
    character_key_ = 0;
}

void keyboard_messages::focus_lost() {
    const std::map<uint32_t, int32_t> down = std::move(pressed_);
    pressed_.clear();
    character_key_ = 0;
    for (const auto& [key, code] : down)
        key_up_(code);
}

} // namespace tervala::win32
