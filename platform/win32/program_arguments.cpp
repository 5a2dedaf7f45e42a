// The program's arguments on Windows: read from the UTF-16 command line, as main's own argv
// holds only what the ANSI code page can show of each name.
#include "platform/program_arguments.h"

#include <windows.h>

#include "platform/win32/command_line.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/wildcards.h"

namespace tervala {

program_arguments::program_arguments(int argc, char** argv) {
    const std::vector<win32::command_word> words = win32::split_command_line(GetCommandLineW());
    for (std::size_t k = 0; k < words.size(); ++k) {
        const win32::command_word& word = words[k];
        if (k == 0 || word.quoted || !win32::has_wildcard(word.text)) {
            words_.push_back(win32::wide_to_utf8(word.text));
            continue;
        }
        for (const std::wstring& name : win32::expand_wildcards(word.text))
            words_.push_back(win32::wide_to_utf8(name));
    }
    if (words_.empty()) words_.assign(argv, argv + argc);
    point_at_words();
}

} // namespace tervala
