// The PC keyboard BIOS translation: for every key the (character, scan code) pair it produces
// plain, with Shift, with Ctrl and with Alt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tervala {

// One row of the translation table. A produced code below 256 is a character (stored with the
// row's scan code); a code with bits 8-15 set stands for character 0 followed by code >> 8; 0
// means the combination produces no key.
struct key_translation {
    int32_t base_code;  // character code, or scan code * 256 for an extended key
    int32_t scan_code;  // the key's scan code; 0 for characters stored as themselves
    int32_t plain;      // no modifier
    int32_t with_shift; // Shift held
    int32_t with_ctrl;  // Ctrl held
    int32_t with_alt;   // Alt held

    // The code for modifier state 0 (none), 1 (Shift), 2 (Ctrl) or 3 (Alt).
    constexpr int32_t produced(int state) const {
        switch (state) {
        case 1:
            return with_shift;
        case 2:
            return with_ctrl;
        case 3:
            return with_alt;
        default:
            return plain;
        }
    }
};

// Rows 0-255 are indexed by character code, 256-511 by 256 + scan code of an extended key.
inline constexpr std::size_t key_table_size = 512;
inline constexpr std::size_t key_table_extended = 256;

const std::array<key_translation, key_table_size>& key_table();

} // namespace tervala
