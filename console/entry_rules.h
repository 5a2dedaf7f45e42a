// The validation rules of keyboard line entry: how a typed line splits into items and whether an
// item is acceptable for the type of its variable. Pure logic, no screen or keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervala {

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

// Checks an item against a single-precision variable and converts it; nothing when the item is
// not a number a single can hold (the empty item is 0).
std::optional<float> parse_single_item(std::string_view item);

} // namespace tervala
