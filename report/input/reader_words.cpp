// Words of data lines.
#include "report/input/reader_words.h"

#include <cctype>

#include "text/decimal_word.h"

namespace tervala {

namespace {

// The most code points cut_word copies before it ends the text with an ellipsis.
constexpr std::size_t shown_limit = 60; // code points of a word of the file in a message

bool blank(char c) {
    return c == ' ' || c == '\t';
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Both quotes are taken off only when the word has at least two bytes, so a lone `"` stays as it
// is, while `""` becomes an empty word.
std::string_view unquoted(std::string_view word) {
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
        return word.substr(1, word.size() - 2);
    return word;
}

} // namespace

std::string_view trimmed_words(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// With separator 0, runs of blanks split the line and no empty word is made, so a blank line gives
// no words. With a separator, "a,,b" gives three words, the middle one empty, and an empty line
// gives one empty word.
void split_words(std::string_view line, char separator, std::vector<std::string_view>& words) {
    words.clear();
    if (separator == 0) {
        std::size_t k = 0;
        while (true) {
            while (k < line.size() && blank(line[k]))
                ++k;
            if (k == line.size()) return;
            const std::size_t start = k;
            while (k < line.size() && !blank(line[k]))
                ++k;
            words.push_back(line.substr(start, k - start));
        }
    }
    std::size_t start = 0;
    while (true) {
        // A separator inside double quotes still splits the line: quotes are only stripped from
        // the ends of each finished word.
        const std::size_t end = line.find(separator, start);
        const std::string_view word = line.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Trimming comes before unquoting, so blanks inside the quotes stay part of the word.
        words.push_back(unquoted(trimmed_words(word)));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

bool starts_without_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equal_without_case(text.substr(0, prefix.size()), prefix);
}

bool equal_without_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (lower(a[k]) != lower(b[k])) return false;
    return true;
}

std::string cut_word(std::string_view word) {
    std::string text;
    std::size_t points = 0;
    for (std::size_t k = 0; k < word.size(); ++k) {
        const auto c = static_cast<unsigned char>(word[k]);
        // A byte that begins a code point (not 10xxxxxx) past the limit ends the text there.
        if ((c & 0xC0) != 0x80 && points++ == shown_limit) return text + "\xE2\x80\xA6"; // "…"
        // Bytes of 0x80 and above pass through unchanged, so UTF-8 text keeps its letters.
        text += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    return text;
}

std::string shown_word(std::string_view word) {
    return "\"" + cut_word(word) + "\"";
}

bool decimal_comma_number(std::string_view word) {
    // One comma where a number has its point: a spreadsheet of a locale with decimal commas.
    const std::size_t comma = word.find(',');
    // "1,5" becomes "1.5" and counts as a decimal comma if decimal_word accepts it. "1,2,5" has
    // two commas and never counts.
    if (comma == std::string_view::npos || word.find(',', comma + 1) != std::string_view::npos)
        return false;
    std::string pointed(word);
    pointed[comma] = '.';
    double value = 0;
    return decimal_word(pointed, value);
}

std::string not_a_number(std::string_view word) {
    if (decimal_comma_number(word))
        return shown_word(word) + ", a number with a decimal comma; expected a decimal point";
    return shown_word(word) + "; expected a number";
}

std::string_view without_bom(std::string_view text) {
    // Only one mark at the very start is removed.
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

std::string line_tag(long line) {
    return "line " + std::to_string(line) + ": ";
}

} // namespace tervala
