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

int32_t key_presses::released(uint32_t key) {
    const auto it = codes_.find(key);
    if (it == codes_.end()) return 0;
    const int32_t code = it->second;
    codes_.erase(it);
    return code;
}

std::vector<int32_t> key_presses::release_all() {
    std::vector<int32_t> codes;
    for (const auto& [key, code] : codes_)
        codes.push_back(code);
    codes_.clear();
    return codes;
}

} // namespace tervala::win32
