// Words of data lines.
#include "report/input/reader_words.h"

#include <cctype>

namespace tervala {

namespace {

constexpr std::size_t shown_limit = 24; // a word of the file quoted in a message

bool blank(char c) {
    return c == ' ' || c == '\t';
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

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
        const std::size_t end = line.find(separator, start);
        const std::string_view word = line.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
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

std::string shown_word(std::string_view word) {
    std::string text(word.substr(0, shown_limit));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return "\"" + text + (word.size() > shown_limit ? "...\"" : "\"");
}

std::string line_tag(long line) {
    return "line " + std::to_string(line) + ": ";
}

} // namespace tervala
