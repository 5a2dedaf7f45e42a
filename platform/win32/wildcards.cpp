// Wildcard expansion with FindFirstFileExW.
#include "platform/win32/wildcards.h"

#include <windows.h>

#include <algorithm>

namespace tervala::win32 {

namespace {

// Names are ordered without regard to case, so "A.txt" comes before "b.txt"; names equal but for
// case fall back to their raw units, which keeps the order strict and the same on every run.
bool before(const std::wstring& a, const std::wstring& b) {
    const int folded = CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                            static_cast<int>(b.size()), TRUE);
    if (folded != CSTR_EQUAL) return folded == CSTR_LESS_THAN;
    return a < b;
}

} // namespace

bool has_wildcard(const std::wstring& word) {
    return word.find_first_of(L"*?") != std::wstring::npos;
}

std::vector<std::wstring> expand_wildcards(const std::wstring& pattern) {
    // The folder part as typed: up to the last separator, or the drive of "C:*.txt".
    const std::size_t cut = pattern.find_last_of(L"\\/:");
    const std::wstring folder =
        cut == std::wstring::npos ? std::wstring() : pattern.substr(0, cut + 1);
    // A wildcard in a folder part is not expanded: the word is passed on as typed.
    if (has_wildcard(folder)) return {pattern};
    std::vector<std::wstring> matches;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // cFileName holds only the name, so the folder as typed is put back: "data\*.csv"
            // gives "data\x.csv".
            if (name != L"." && name != L"..") matches.push_back(folder + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // When nothing matches, or the search fails, the pattern stays a single word as typed.
    if (matches.empty()) return {pattern};
    std::sort(matches.begin(), matches.end(), before);
    return matches;
}

} // namespace tervala::win32
