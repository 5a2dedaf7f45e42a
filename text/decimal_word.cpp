// Decimal words: the strict shape check, then strtod on the checked characters.
#include "text/decimal_word.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tervala {

namespace {

constexpr std::size_t longest_word = 40; // more characters than any real number needs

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

bool decimal_word(std::string_view word, double& value) {
    if (word.empty() || word.size() > longest_word) return false;
    std::size_t k = 0;
    auto digits = [&] {
        const std::size_t start = k;
        while (k < word.size() && word[k] >= '0' && word[k] <= '9')
            ++k;
        return k - start;
    };
    if (word[k] == '+' || word[k] == '-') ++k;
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
    if (k != word.size()) return false;
    // The shape is checked: from_chars reads it correctly rounded, as strtod would, at a fraction
    // of the cost (data files hold millions of words). Past the double range strtod says what
    // the value is (an infinity, or the nearest value toward zero).
    const std::size_t start = word[0] == '+' ? 1 : 0;
    if (read_whole_word(word.data() + start, word.data() + word.size(), value))
        return std::isfinite(value);
    char text[longest_word + 1];
    word.copy(text, word.size());
    text[word.size()] = 0;
    value = std::strtod(text, nullptr);
    return std::isfinite(value);
}

} // namespace tervala
