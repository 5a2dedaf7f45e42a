// Files of the batch tools: an input read into memory with bounds (regular files only, and no
// larger than any real table), and an output written beside its final name and renamed into
// place, so that a failed write never leaves a broken file and never replaces a good one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tervala {

// The largest input read. A far-field table is about 2.6 MB; a nec2c output with one 1-degree
// pattern about 8 MB, and tens of MB for a big deck or several frequencies. Anything larger is
// not a table, and refusing it keeps a worker's memory in proportion to a real table.
inline constexpr std::int64_t max_table_file_bytes = std::int64_t{256} << 20; // 256 MiB

enum class read_outcome {
    ok,
    cannot_open, // missing, unreadable, or not a regular file (a folder, a FIFO, a device)
    too_large,   // a regular file larger than max_table_file_bytes, left unread
};

// Reads file `name` whole into `bytes` (one buffer sized from the file's length). A file that is
// not a regular file is refused before it is opened, and the open itself never blocks. On
// failure `reason` tells why.
read_outcome read_table_file(const std::string& name, std::string& bytes, std::string& reason);

// True when `a` and `b` name the same file: the same device and inode when both exist, else the
// same absolute path after resolving the folders that exist.
bool same_file(const std::string& a, const std::string& b);

// Writes `text` to a new file in the folder of `name`, then renames it to `name`: readers see the
// old file or the whole new one. A new file gets the usual mode (0666 less the umask); a
// replaced one keeps its mode. False with the reason when anything fails (`name` is then as it
// was).
bool write_file_atomically(const std::string& name, std::string_view text, std::string& reason);

} // namespace tervala
