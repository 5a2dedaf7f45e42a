// Files the batch tools write, and telling whether two names mean one file.
#pragma once

#include <string>
#include <string_view>

namespace tervala {

// Where writing `name` lands: the file it names, with the links on the way followed (a link to a
// file still to be made leads to that file's name). False with the reason when nothing may be
// written there: the name is, or leads to, something other than a regular file (a folder, a
// device, a FIFO, the other end of a pipe), or its links go round in a loop.
bool output_target(const std::string& name, std::string& target, std::string& reason);

// True when `a` and `b` name the same file: the same file of the same file system when both
// exist, else the same place once their links are followed (compared as the file system
// compares names).
bool same_file(const std::string& a, const std::string& b);

// True when `name` is the file the standard output goes to.
bool is_standard_output(const std::string& name);

// Writes `text` to a new file in the folder of output_target(name), then moves it there: readers
// see the old file or the whole new one. A new file gets the usual permissions (the umask's); a
// replaced one keeps its own. A request to terminate (SIGTERM, SIGINT, SIGHUP; Ctrl+C or a closed
// console on Windows) during the write removes the new file before the process ends. False with
// the reason when anything fails (the target is then as it was). Names are UTF-8. One write at a
// time in a process: the handlers know one file.
bool write_file_atomically(const std::string& name, std::string_view text, std::string& reason);

} // namespace tervala
