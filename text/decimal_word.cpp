// Decimal words: blanks trimmed, the strict shape check, then from_chars (or strtod) on the
// checked characters.
#include "text/decimal_word.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tervala {

namespace {

constexpr std::size_t longest_word = 40; // more characters than any real number needs

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// True when `word` has the shape of a decimal number.
bool decimal_shape(std::string_view word) {
    std::size_t k = 0;
    auto digits = [&] {
        const std::size_t start = k;
        while (k < word.size() && word[k] >= '0' && word[k] <= '9')
            ++k;
        return k - start;
    };
    if (k < word.size() && (word[k] == '+' || word[k] == '-')) ++k;
    std::size_t mantissa = digits();
    if (k < word.size() && word[k] == '.') {
        ++k;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (k < word.size() && (word[k] == 'e' || word[k] == 'E')) {
        ++k;
        if (k < word.size() && (word[k] == '+' || word[k] == '-')) ++k;
        if (digits() == 0) return false;
    }
    return k == word.size();
}

// The C++ library reads doubles with from_chars (some have it for integers only).
template <class T>
concept floating_from_chars = requires(const char* p, T& v) {
    std::from_chars(p, p, v);
};

// Reads all of [first, last) with from_chars; false when it cannot (out of range, or no
// from_chars for T), for strtod to say.
template <class T> bool read_whole_word(const char* first, const char* last, T& value) {
    if constexpr (floating_from_chars<T>) {
        const std::from_chars_result read = std::from_chars(first, last, value);
        return read.ec == std::errc() && read.ptr == last;
    } else {
        return false;
    }
}

} // namespace

number_fault read_decimal(std::string_view word, double& value) {
    value = 0;
    while (!word.empty() && is_blank(word.front()))
        word.remove_prefix(1);
    while (!word.empty() && is_blank(word.back()))
        word.remove_suffix(1);
    if (word.empty()) return number_fault::empty;
    if (word.size() > longest_word) return number_fault::too_long;
    if (!decimal_shape(word)) return number_fault::not_decimal;
    // The shape is checked: from_chars reads it correctly rounded, as strtod would, at a fraction
    // of the cost (data files hold millions of words). Past the double range strtod says what
    // the value is.
    const std::size_t start = word[0] == '+' ? 1 : 0;
    double quick = 0;
    if (read_whole_word(word.data() + start, word.data() + word.size(), quick) &&
        std::isfinite(quick)) {
        value = quick + 0.0; // -0 read as 0
        return number_fault::none;
    }
    char text[longest_word + 1];
    word.copy(text, word.size());
    text[word.size()] = 0;
    // strtod gives +-HUGE_VAL beyond the range; the sum with +0 turns -0 into 0.
    const double read = std::strtod(text, nullptr) + 0.0;
    if (std::isinf(read)) {
        value = read;
        return number_fault::beyond_range;
    }
    value = read;
    return number_fault::none;
}

const char* number_fault_text(number_fault fault) {
    switch (fault) {
    case number_fault::none:
        return "is a number";
    case number_fault::empty:
        return "is empty";
    case number_fault::not_decimal:
        return "is not a number";
    case number_fault::too_long:
        return "is longer than 40 characters";
    case number_fault::beyond_range:
        return "is beyond the range of numbers";
    }
    return "is not a number";
}

bool decimal_word(std::string_view word, double& value) {
    return read_decimal(word, value) == number_fault::none;
}

} // namespace tervala
