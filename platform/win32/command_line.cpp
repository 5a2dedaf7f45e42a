// Splitting a command line by the C runtime's rules, by hand, so that the words do not depend
// on which C runtime the program links.
#include "platform/win32/command_line.h"

namespace tervala::win32 {

namespace {

// Splits a Windows command line into words. The program's name is read first: quotes there only
// toggle grouping, and backslashes are kept as typed. Each later word starts after a run of
// blanks. Within it, a run of backslashes is counted and resolved against the double quote that
// may follow. Each word records whether any part of it was quoted.
bool is_blank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

} // namespace

std::vector<command_word> split_command_line(std::wstring_view line) {
    std::vector<command_word> words;
    std::size_t i = 0;
    // The program's name: quotes only group.
    {
        command_word name;
        bool in_quotes = false;
        for (; i < line.size() && (in_quotes || !is_blank(line[i])); ++i) {
            if (line[i] == L'"') {
                in_quotes = !in_quotes;
                name.quoted = true;
            } else {
                name.text.push_back(line[i]);
            }
        }
        // Pushed even when empty, so the result is never empty and the name is always first.
        words.push_back(std::move(name));
    }
    for (;;) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        if (i == line.size()) break;
        command_word word;
        bool in_quotes = false;
        while (i < line.size() && (in_quotes || !is_blank(line[i]))) {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == L'\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == L'"') {
                // Example: three backslashes then a quote keep 3 / 2 = 1 backslash, and the odd
                // count makes the quote literal.
                word.text.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    word.text.push_back(L'"');
                } else if (in_quotes && i + 1 < line.size() && line[i + 1] == L'"') {
                    word.text.push_back(L'"');
                    ++i;
                } else {
                    in_quotes = !in_quotes;
                    word.quoted = true;
                }
                ++i;
            } else {
                // Backslashes not before a quote are all literal, even at the end of the line.
                word.text.append(backslashes, L'\\');
                // The bounds check covers a backslash run that reached the end, and a blank
                // outside quotes is left for the loop to end the word.
                if (i < line.size() && (in_quotes || !is_blank(line[i])))
                    word.text.push_back(line[i++]);
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace tervala::win32
