// The checks of typed lines: items, quotes and single-precision numbers.
#include "console/entry_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tervala {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// &, &H followed by up to 16 hexadecimal digits, &O followed by up to 22 octal digits (22 only
// when the first is 0 or 1, so the value fits 64 bits). The value and the digit count.
struct literal_value {
    uint64_t value;
    int digits;
    int base;
};

std::optional<literal_value> parse_literal(std::string_view item) {
    if (item.size() == 1) return literal_value{0, 0, 16};
    const char kind = item[1];
    int base;
    std::size_t max_digits;
    if (kind == 'H' || kind == 'h') {
        base = 16;
        max_digits = 16;
    } else if (kind == 'O' || kind == 'o') {
        base = 8;
        max_digits = 22;
    } else {
        return std::nullopt;
    }
    const std::string_view digits = item.substr(2);
    if (digits.size() > max_digits) return std::nullopt;
    if (base == 8 && digits.size() == 22 && digits[0] != '0' && digits[0] != '1')
        return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        int d;
        if (is_digit(c))
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return std::nullopt;
        if (d >= base) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    return literal_value{value, static_cast<int>(digits.size()), base};
}

struct magnitude_limits {
    int max_zeros;           // leading fraction zeros
    int max_m;               // decimal exponent of the largest value
    std::string_view top;    // leading digits of the largest value
    int max_digits;          // significant digits when there is a fraction
    int min_m;               // decimal exponent of the smallest value
    std::string_view bottom; // leading digits of the smallest value
};

constexpr magnitude_limits single_limits{43, 39, "3402823", 8, -44, "1401298"};

bool within_magnitude(int64_t integer_digits, int64_t fraction_digits, int64_t leading_zeros,
                      int64_t exponent, const std::string& significant,
                      const magnitude_limits& lim) {
    int64_t i = integer_digits, f = fraction_digits, z = leading_zeros;
    if (z == 1 && f == 1) z = f = 0;
    if (z > lim.max_zeros) return false;
    if (!(i > 0 || f > z)) return true; // the value is zero
    const int64_t m = (i > 0 ? i : -z) + exponent;
    if (m > lim.max_m) return false;
    if (m == lim.max_m) {
        for (std::size_t k = 0; k < lim.top.size() && k < significant.size(); ++k) {
            if (significant[k] > lim.top[k]) return false;
            if (significant[k] < lim.top[k]) break;
        }
    }
    if (f > 0 && (i > 0 ? i + f : f - z) > lim.max_digits) return false;
    if (m < lim.min_m) return false;
    if (m == lim.min_m) {
        for (std::size_t k = 0; k < lim.bottom.size() && k < significant.size(); ++k) {
            if (significant[k] < lim.bottom[k]) return false;
            if (significant[k] > lim.bottom[k]) break;
        }
    }
    return true;
}

bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Converts a checked item the way the C library's "%f" reads it. An item that overflows to
// infinity is refused.
std::optional<float> convert_single(const std::string& text) {
    float value = 0;
    std::sscanf(text.c_str(), "%f", &value);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

std::optional<float> parse_single_item(std::string_view item) {
    if (item.empty()) return 0.0f;
    if (item[0] == '&') {
        const auto literal = parse_literal(item);
        if (!literal) return std::nullopt;
        return static_cast<float>(literal->value);
    }
    std::string text(item);
    const std::size_t len = text.size();
    std::size_t pos = 0;
    if (text[0] == '-') pos = 1;
    if (pos == len) return 0.0f;

    int64_t integer_digits = 0, fraction_digits = 0, leading_zeros = 0, exponent = 0;
    std::string significant;
    bool nonzero_seen = false;
    bool in_fraction = false;

    if (text[pos] == '0') {
        if (pos + 1 == len) return 0.0f;
        if (text[pos + 1] != '.') return std::nullopt;
        pos += 2;
        in_fraction = true;
    }
    if (!in_fraction) {
        for (; pos < len; ++pos) {
            const char c = text[pos];
            if (is_digit(c)) {
                ++integer_digits;
                significant.push_back(c);
                nonzero_seen = true; // the first integer digit is not 0
            } else if (c == '.') {
                ++pos;
                in_fraction = true;
                break;
            } else if (is_exponent_letter(c)) {
                if (integer_digits == 0) return std::nullopt;
                break;
            } else {
                return std::nullopt;
            }
        }
    }
    if (in_fraction) {
        const std::size_t fraction_start = pos;
        bool fraction_nonzero = false;
        for (; pos < len; ++pos) {
            const char c = text[pos];
            if (is_digit(c)) {
                ++fraction_digits;
                if (c != '0') fraction_nonzero = true;
                if (!fraction_nonzero) ++leading_zeros;
                if (nonzero_seen || c != '0') {
                    significant.push_back(c);
                    nonzero_seen = true;
                }
            } else if (is_exponent_letter(c)) {
                if (pos == fraction_start || !nonzero_seen) return std::nullopt;
                break;
            } else {
                return std::nullopt;
            }
        }
    }
    if (pos < len) {
        // Exponent letter at pos.
        // The letter D marks a double-precision exponent: not for a single.
        if (text[pos] == 'D' || text[pos] == 'd') return std::nullopt;
        ++pos;
        bool negative = false;
        if (pos < len && (text[pos] == '+' || text[pos] == '-')) {
            negative = text[pos] == '-';
            ++pos;
        }
        if (pos < len && text[pos] == '0' && pos + 1 < len) return std::nullopt;
        for (; pos < len; ++pos) {
            if (!is_digit(text[pos])) return std::nullopt;
            // Saturates far beyond any limit so that a long exponent cannot overflow.
            if (exponent < 1000000000) exponent = exponent * 10 + (text[pos] - '0');
        }
        if (negative) exponent = -exponent;
    }
    if (!within_magnitude(integer_digits, fraction_digits, leading_zeros, exponent, significant,
                          single_limits))
        return std::nullopt;
    return convert_single(text);
}

std::optional<last_item> split_entry_line(std::string_view line, int32_t count) {
    last_item item{1, {}};
    bool at_start = true;     // nothing of the current item read yet
    bool in_quotes = false;   // inside a quoted item
    bool after_quote = false; // a quoted item has been closed
    for (char c : line) {
        if (in_quotes) {
            if (c == '"') {
                in_quotes = false;
                after_quote = true;
            } else {
                item.text.push_back(c);
            }
            continue;
        }
        if (c == ',') {
            if (++item.number > count) return std::nullopt;
            item.text.clear();
            at_start = true;
            after_quote = false;
            continue;
        }
        if (after_quote) return std::nullopt;
        if (c == '"' && at_start) {
            in_quotes = true;
            at_start = false;
            continue;
        }
        item.text.push_back(c);
        at_start = false;
    }
    return item;
}

} // namespace tervala
