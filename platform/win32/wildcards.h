// Wildcards in command-line words, expanded as Windows programs expand them.
#pragma once

#include <string>
#include <vector>

namespace tervala::win32 {

// Whether a word holds a wildcard (* or ?).
bool has_wildcard(const std::wstring& word);

// The names that `pattern` matches in its folder, as the C runtime expands a command line: each
// match (file or folder, hidden and system ones as FindFirstFileExW gives them, '.' and '..' left
// out) with the folder part as it was typed before it. Matches are sorted by name (ignoring
// case, as Windows' file systems compare names; then by the exact characters), so that output
// comes in the same order on every file system. A pattern that matches nothing, or holds a
// wildcard in its folder part, stays as it was typed.
std::vector<std::wstring> expand_wildcards(const std::wstring& pattern);

} // namespace tervala::win32
