// Files of the batch tools: inputs opened as regular files only, read whole when they are
// far-field tables (no larger than any real table) or line by line in bounded chunks when they
// may be of any size. Outputs are written with platform/output_files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_block.h"
#include "platform/output_files.h"

namespace tervala {

// The largest far-field table read whole. A table on the finest grid it can hold (1 degree) is
// about 2.6 MB; even with every line padded to a thousand characters it stays below this.
// Anything larger is not a table, and refusing it keeps a worker's memory in proportion to a real
// table. Files read line by line (nec2c output) have no such bound.
inline constexpr std::int64_t max_table_file_bytes = std::int64_t{64} << 20; // 64 MiB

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

// A regular file open for reading (closed with the object).
class input_file {
  public:
    input_file() = default;
    ~input_file();
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;

    // Opens `name` as read_table_file does; on failure `reason` tells why.
    bool open(const std::string& name, std::string& reason);
    std::int64_t size() const { return size_; }
    // Reads up to `count` bytes at `offset`: the count read (0 at the end), -1 with `reason`.
    std::int64_t read_at(std::int64_t offset, char* data, std::int64_t count, std::string& reason);
    // Reads the whole file into `bytes` when it has at most `limit` bytes.
    read_outcome read_whole(file_buffer& bytes, std::int64_t limit, std::string& reason);

  private:
    std::int64_t file_ = -1;
    std::int64_t size_ = 0;
};

// The lines of an open file, read in chunks into `buffer` (kept by the caller from file to
// file), split as text_lines splits text in memory. A line longer than `longest_line` is cut
// there and the rest of it skipped: no real input has one, and memory stays bounded.
class file_lines {
  public:
    static constexpr std::size_t chunk_bytes = std::size_t{1} << 20;
    static constexpr std::size_t longest_line = std::size_t{16} << 20;

    file_lines(input_file& file, std::vector<char>& buffer) : file_(file), buffer_(buffer) {}
    // The same, where `buffer` already holds the file's first `held` bytes (read to tell its
    // format): they are not read again, so a file refused early costs no more than those.
    file_lines(input_file& file, std::vector<char>& buffer, std::size_t held)
        : file_(file), buffer_(buffer), offset_(static_cast<std::int64_t>(held)), end_(held) {}
    // The next line, or false at the end of the text or on a read error (then failed()).
    bool next(std::string_view& line);
    bool failed() const { return !reason_.empty(); }
    const std::string& reason() const { return reason_; }

  private:
    bool refill();

    input_file& file_;
    std::vector<char>& buffer_;
    std::int64_t offset_ = 0; // the file's bytes read so far
    std::size_t begin_ = 0;   // the unread part of the buffer: [begin_, end_)
    std::size_t end_ = 0;
    bool at_end_ = false;   // the file is read to its end
    bool stopped_ = false;  // a Ctrl-Z ended the text
    bool skipping_ = false; // the rest of an over-long line is being skipped
    std::string reason_;
};

} // namespace tervala
