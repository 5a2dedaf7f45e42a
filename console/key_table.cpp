// The translation table: what each key gives plain, with Shift, with Ctrl and with Alt.
#include "console/key_table.h"

namespace tervala {

namespace {

using table_t = std::array<key_translation, key_table_size>;

// "0;n": character 0 followed by n.
constexpr int32_t ext(int32_t n) {
    return n << 8;
}

struct char_row {
    int32_t code, scan, ctrl, alt; // plain and Shift are the character itself
};

// Character keys of the main block. The character already carries the case and the Shift
// level, so plain and Shift both produce it; Ctrl and Alt follow the key it sits on.
constexpr char_row character_rows[] = {
    // letters: Ctrl gives 1-26, Alt gives 0;scan
    {'a', 30, 1, ext(30)},
    {'b', 48, 2, ext(48)},
    {'c', 46, 3, ext(46)},
    {'d', 32, 4, ext(32)},
    {'e', 18, 5, ext(18)},
    {'f', 33, 6, ext(33)},
    {'g', 34, 7, ext(34)},
    {'h', 35, 8, ext(35)},
    {'i', 23, 9, ext(23)},
    {'j', 36, 10, ext(36)},
    {'k', 37, 11, ext(37)},
    {'l', 38, 12, ext(38)},
    {'m', 50, 13, ext(50)},
    {'n', 49, 14, ext(49)},
    {'o', 24, 15, ext(24)},
    {'p', 25, 16, ext(25)},
    {'q', 16, 17, ext(16)},
    {'r', 19, 18, ext(19)},
    {'s', 31, 19, ext(31)},
    {'t', 20, 20, ext(20)},
    {'u', 22, 21, ext(22)},
    {'v', 47, 22, ext(47)},
    {'w', 17, 23, ext(17)},
    {'x', 45, 24, ext(45)},
    {'y', 21, 25, ext(21)},
    {'z', 44, 26, ext(44)},
    // digit row and its shifted symbols
    {'1', 2, 0, ext(120)},
    {'!', 2, 0, ext(120)},
    {'2', 3, ext(3), ext(121)},
    {'@', 3, ext(3), ext(121)},
    {'3', 4, 0, ext(122)},
    {'#', 4, 0, ext(122)},
    {'4', 5, 0, ext(123)},
    {'$', 5, 0, ext(123)},
    {'5', 6, 0, ext(124)},
    {'%', 6, 0, ext(124)},
    {'6', 7, 30, ext(125)},
    {'^', 7, 30, ext(125)},
    {'7', 8, 0, ext(126)},
    {'&', 8, 0, ext(126)},
    {'8', 9, 0, ext(127)},
    {'*', 9, 0, ext(127)},
    {'9', 10, 0, ext(128)},
    {'(', 10, 0, ext(128)},
    {'0', 11, 0, ext(129)},
    {')', 11, 0, ext(129)},
    {'-', 12, 31, ext(130)},
    {'_', 12, 31, ext(130)},
    {'=', 13, 0, ext(131)},
    {'+', 13, 0, ext(131)},
    // punctuation
    {'[', 26, 27, ext(26)},
    {'{', 26, 27, ext(26)},
    {']', 27, 29, ext(27)},
    {'}', 27, 29, ext(27)},
    {';', 39, 0, ext(39)},
    {':', 39, 0, ext(39)},
    {'\'', 40, 0, ext(40)},
    {'"', 40, 0, ext(40)},
    {'`', 41, 0, ext(41)},
    {'~', 41, 0, ext(41)},
    {'\\', 43, 28, ext(43)},
    {'|', 43, 28, ext(43)},
    {',', 51, 0, ext(51)},
    {'<', 51, 0, ext(51)},
    {'.', 52, 0, ext(52)},
    {'>', 52, 0, ext(52)},
    {'/', 53, 0, ext(53)},
    {'?', 53, 0, ext(53)},
};

struct full_row {
    int32_t index, scan, plain, shift, ctrl, alt;
};

// Keys whose columns do not follow the character pattern.
constexpr full_row control_rows[] = {
    {8, 14, 8, 8, 127, ext(14)},      // Backspace
    {9, 15, 9, ext(15), ext(148), 0}, // Tab
    {13, 28, 13, 13, 10, 0},          // Enter
    {27, 1, 27, 27, 27, 0},           // Esc
    {32, 57, 32, 32, 32, 0},          // Space
};

// Extended keys, indexed by 256 + the scan code of their key code.
constexpr full_row extended_rows[] = {
    {71, 71, ext(71), ext(71), ext(119), ext(151)},    // Home
    {72, 72, ext(72), ext(72), ext(141), ext(152)},    // Up
    {73, 73, ext(73), ext(73), ext(132), ext(153)},    // PgUp
    {75, 75, ext(75), ext(75), ext(115), ext(155)},    // Left
    {77, 77, ext(77), ext(77), ext(116), ext(157)},    // Right
    {79, 79, ext(79), ext(79), ext(117), ext(159)},    // End
    {80, 80, ext(80), ext(80), ext(145), ext(160)},    // Down
    {81, 81, ext(81), ext(81), ext(118), ext(161)},    // PgDn
    {82, 82, ext(82), ext(82), ext(146), ext(162)},    // Ins
    {83, 83, ext(83), ext(83), ext(147), ext(163)},    // Del
    {133, 87, ext(133), ext(133), ext(137), ext(139)}, // F11
    {134, 88, ext(134), ext(134), ext(138), ext(140)}, // F12
};

constexpr table_t build_table() {
    table_t t{};
    // Characters without a key of their own are stored as themselves with scan code 0.
    for (int32_t c = 0; c < 256; ++c)
        t[c].base_code = c;
    for (const auto& r : character_rows) {
        t[r.code] = {r.code, r.scan, r.code, r.code, r.ctrl, r.alt};
        // The capital letter sits on the same key.
        if (r.code >= 'a' && r.code <= 'z') {
            const int32_t upper = r.code - 32;
            t[upper] = {upper, r.scan, upper, upper, r.ctrl, r.alt};
        }
    }
    for (const auto& r : control_rows)
        t[r.index] = {r.index, r.scan, r.plain, r.shift, r.ctrl, r.alt};
    for (int32_t i = 0; i < 256; ++i)
        t[key_table_extended + i].base_code = ext(i);
    // F1-F10: scan codes 59-68; Shift 84-93, Ctrl 94-103, Alt 104-113.
    for (int32_t k = 0; k < 10; ++k) {
        const int32_t scan = 59 + k;
        t[key_table_extended + scan] = {ext(scan),   scan,        ext(scan),
                                        ext(84 + k), ext(94 + k), ext(104 + k)};
    }
    for (const auto& r : extended_rows)
        t[key_table_extended + r.index] = {ext(r.index), r.scan, r.plain, r.shift, r.ctrl, r.alt};
    return t;
}

constexpr table_t table = build_table();

static_assert(table['a'].with_ctrl == 1 && table['A'].with_alt == ext(30));
static_assert(table[key_table_extended + 75].with_ctrl == ext(115));

} // namespace

const std::array<key_translation, key_table_size>& key_table() {
    return table;
}

} // namespace tervala
