// A Windows command line split into words as the C runtime splits it into argv.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tervala::win32 {

struct command_word {
    std::wstring text;
    bool quoted = false; // some of it stood between double quotes: no wildcards are expanded
};

// The words of `line`, the program's name first. The name ends at the first blank outside
// double quotes and takes no escapes. The other words are separated by blanks (spaces and tabs)
// outside double quotes; 2n backslashes before a double quote stand for n backslashes and the
// quote opens or closes a quoted part, 2n + 1 backslashes for n and a literal quote; other
// backslashes are literal; two double quotes inside a quoted part are one literal quote.
std::vector<command_word> split_command_line(std::wstring_view line);

} // namespace tervala::win32
