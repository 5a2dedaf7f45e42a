// Files of the batch tools: an input read into memory with bounds (regular files only, and no
// larger than any real table), and an output written beside its final name and renamed into
// place, so that a failed write never leaves a broken file and never replaces a good one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// Uninitialised memory in whole 2 MiB blocks that the kernel is asked to back with huge pages:
// touching a table's megabytes for the first time then costs a few page faults, not hundreds.
class large_block {
  public:
    large_block() = default;
    explicit large_block(std::size_t bytes);
    void* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

  private:
    struct release {
        void operator()(void* p) const;
    };
    std::unique_ptr<void, release> data_;
    std::size_t size_ = 0;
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
// failure `reason` tells why and `bytes` is empty.
read_outcome read_table_file(const std::string& name, file_buffer& bytes, std::string& reason);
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
