// Files of the batch tools: an input read into memory with bounds (regular files only, and no
// larger than any real table). Outputs are written with platform/output_files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/large_block.h"
#include "platform/output_files.h"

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

// Room for a file's bytes that is kept from one file to the next and never cleared: a batch
// worker reads table after table into the same memory, and the read is the only copy made.
class file_buffer {
  public:
    std::string_view view() const { return {static_cast<const char*>(block_.data()), size_}; }
    // Room for `size` bytes; what it held before is gone.
    char* room(std::size_t size);
    void set_size(std::size_t size) { size_ = size; }

  private:
    large_block block_;
    std::size_t size_ = 0;
};

// Reads file `name` whole into `bytes` (one buffer sized from the file's length). A file that is
// not a regular file is refused before it is opened, and the open itself never blocks. On
// failure `reason` tells why, in the same words on every platform, and `bytes` is empty.
read_outcome read_table_file(const std::string& name, file_buffer& bytes, std::string& reason);
read_outcome read_table_file(const std::string& name, std::string& bytes, std::string& reason);

} // namespace tervala
