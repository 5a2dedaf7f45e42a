// The validation rules of keyboard line entry: how a typed line splits into items and whether
// the last item is acceptable for the type of its variable. Pure logic, no screen or keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervala {

// Type descriptor of an input variable.
namespace entry_type {
inline constexpr uint32_t size_mask = 0x1FF; // 8, 16, 32 or 64 bits; 256 extended real
inline constexpr uint32_t extended_size = 256;
inline constexpr uint32_t keep_variable = 1u << 24; // neither cleared nor written
inline constexpr uint32_t is_unsigned = 1u << 28;
inline constexpr uint32_t is_real = 1u << 29;
inline constexpr uint32_t is_string = 1u << 30;

inline constexpr uint32_t single_real = is_real | 32;
inline constexpr uint32_t double_real = is_real | 64;
inline constexpr uint32_t extended_real = is_real | extended_size;
inline constexpr uint32_t variable_string = is_string;
} // namespace entry_type

// The item that a line ends in: its number (1-based) and its text without quotes.
struct last_item {
    int32_t number;
    std::string text;
};

// Splits the line into comma-separated items (a double quote at the start of an item opens a
// quoted item in which commas are ordinary; after its closing quote only a comma may follow).
// Nothing when the line is invalid: too many items for `count` variables or text after a
// closing quote.
std::optional<last_item> split_entry_line(std::string_view line, int32_t count);

// A checked number: the bytes to store into the variable (size of its type, little-endian).
struct number_bytes {
    uint8_t bytes[16];
};

// Checks `item` against a numeric type and converts it; nothing when the item is invalid.
std::optional<number_bytes> parse_number_item(std::string_view item, uint32_t type);

// Bytes a numeric variable of this type occupies (1, 2, 4, 8, or 10 for the extended real).
std::size_t number_size(uint32_t type);

} // namespace tervala
