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

// A word of a file for a message: cut after 60 code points (never inside a UTF-8 sequence) with
// an ellipsis, control characters as '?'. shown_word puts it in double quotes.
std::string cut_word(std::string_view word);
std::string shown_word(std::string_view word);

// What a word that should be a number is, for a message: the word and what was expected, a
// decimal comma named as such.
std::string not_a_number(std::string_view word);
// True when the word is a number but for a decimal comma in place of its point.
bool decimal_comma_number(std::string_view word);

// The first line of a text without the UTF-8 byte order mark some editors put before it.
std::string_view without_bom(std::string_view text);

// "line N: " for a message.
std::string line_tag(long line);

} // namespace tervala
