// The file-number table and the open-file records. A file number owns at most one file_entry;
// entries are recycled through a free-entry stack. Program thread only (the exit sequence uses
// them once the program thread is parked).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace tervala {

enum file_mode : uint8_t { mode_random = 1, mode_binary = 2, mode_input = 3, mode_output = 4 };

// Frees what calloc gave: record buffers are zeroed lazily by the system, so a large record
// length costs no up-front fill.
struct calloc_deleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

struct file_entry {
    uint8_t in_use = 0;        // holds an open file or device
    uint8_t can_read = 0;      // opened with read access
    uint8_t can_write = 0;     // opened with write access
    uint8_t lock_read = 0;     // other openers may not read the file
    uint8_t lock_write = 0;    // other openers may not write the file
    int64_t position = 0;      // 0-based offset of the next read or write
    uint8_t at_end = 0;        // the last read met the end of the file or a Ctrl-Z
    int32_t file_number = 0;   // owning file number; 0 for none
    uint8_t mode = 0;          // a file_mode; append is stored as output
    int64_t record_length = 0; // random mode: bytes per record
    std::unique_ptr<uint8_t, calloc_deleter> record_buffer; // random mode: zero-filled record
    void* field_bindings = nullptr; // random mode: strings bound to the record
    int32_t field_binding_count = 0;
    int64_t column = 0;    // output column of printing into the file; 1 after open
    int32_t com_port = 0;  // serial port number of a serial device, else 0
    uint8_t is_screen = 0; // the screen device: no platform handle
};

// Bytes of the file already fetched from the platform, so that reading a byte is no system call.
struct read_buffer {
    std::unique_ptr<uint8_t[]> data;
    int64_t start = 0;  // file offset of data[0]
    int64_t length = 0; // valid bytes in data
};

constexpr int64_t read_buffer_capacity = 64 * 1024;

// -2 when n < 1; 1 when n is open; 0 when it is free (a number above file_number_count raises
// the count to n first).
int32_t check_file_number(int32_t n);

// The lowest free number >= 1, or file_number_count + 1 when all up to the count are open.
int32_t free_file_number();

int32_t file_number_count();

// Entry index owned by an open number, or -1.
int32_t file_number_entry(int32_t n);

// Binds number n to entry i.
void bind_file_number(int32_t n, int32_t i);

// A cleared entry: recycled from the free-entry stack, else appended.
int32_t alloc_file_entry();

// Frees entry i and the number that owned it; buffers and the handle are the caller's.
void release_file_entry(int32_t i);

namespace detail {
// The file-number table holds only the open numbers: numbers are any positive 32-bit values,
// and a dense table would have to grow to the highest number ever named. Every number from 1
// to number_count without a row here is free.
struct file_tables {
    int32_t number_count = 0;
    std::map<int32_t, int32_t> open_numbers; // file number -> entry index
    std::vector<file_entry> entries;
    std::vector<platform_file> handles; // parallel to entries
    std::vector<read_buffer> buffers;   // parallel to entries
    std::vector<int32_t> free_entries;  // released indices, reused last-in first-out
};
extern file_tables tables;
} // namespace detail

inline file_entry& file_entry_at(int32_t i) {
    return detail::tables.entries[static_cast<std::size_t>(i)];
}
inline platform_file& file_handle_at(int32_t i) {
    return detail::tables.handles[static_cast<std::size_t>(i)];
}
inline read_buffer& file_buffer_at(int32_t i) {
    return detail::tables.buffers[static_cast<std::size_t>(i)];
}

// True for an index of an entry that holds an open file (not the screen device).
inline bool file_entry_open(int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < detail::tables.entries.size() &&
           detail::tables.entries[static_cast<std::size_t>(i)].in_use != 0;
}

// The open numbers in ascending order.
std::vector<int32_t> open_file_numbers();

} // namespace tervala
