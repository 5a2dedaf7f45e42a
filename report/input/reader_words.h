// Words of data lines for the text readers: split at blanks or at a separator, trimmed, compared
// without case, and quoted safely in messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tervala {

// The text without blanks (spaces, tabs) at either end.
std::string_view trimmed_words(std::string_view text);

// The words of a line into `words`: separated by runs of blanks when `separator` is 0, else at
// each `separator` (each word trimmed, one pair of double quotes around it taken off).
void split_words(std::string_view line, char separator, std::vector<std::string_view>& words);

// True when `text` begins with `prefix`, ignoring the case of ASCII letters.
bool starts_without_case(std::string_view text, std::string_view prefix);
bool equal_without_case(std::string_view a, std::string_view b);

// A word of a file for a message: cut short, control characters as '?'.
std::string shown_word(std::string_view word);

// "line N: " for a message.
std::string line_tag(long line);

} // namespace tervala
