// Files the batch tools write, and telling whether two names mean one file.
#pragma once

#include <string>
#include <string_view>

namespace tervala {

// True when `a` and `b` name the same file: the same file of the same file system when both
// exist, else the same absolute path (compared as the file system compares names).
bool same_file(const std::string& a, const std::string& b);

// Writes `text` to a new file in the folder of `name`, then moves it to `name`: readers see the
// old file or the whole new one. A new file gets the usual permissions; a replaced one keeps its
// own. False with the reason when anything fails (`name` is then as it was). Names are UTF-8.
bool write_file_atomically(const std::string& name, std::string_view text, std::string& reason);

} // namespace tervala
