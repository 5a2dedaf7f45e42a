// The executable's path and folder, the installed-layout rule, and changing the current folder.
#pragma once

#include <string>
#include <string_view>

namespace tervala {

// Full path of the running executable; empty when it cannot be read.
std::string executable_path();

// The folder part of an executable path: scanning from the end, the text is cut at the first
// '\\', '/' or ':' met; before a slash or backslash, after a colon (a drive's current folder).
// A path without any of them is returned unchanged.
std::string folder_of_executable(std::string_view path);

// Whether an executable in `folder` is an installed copy: the folder is named bin and has
// ../share/tervala beside it, as `cmake --install` and the packages lay it out. The build tree
// and a portable folder (the executable beside its files) are not.
bool is_installed_layout(const std::string& folder);

// Makes folder the current folder; false on failure.
bool change_folder(const std::string& folder);

} // namespace tervala
