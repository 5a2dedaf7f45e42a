// Opening, reading and closing one file_entry through the platform's files. The reader keeps
// `position` itself and fetches the file in blocks, so a byte costs no system call; what it
// reports (position, at_end, the Ctrl-Z end) is as if every byte were read on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/file_table.h"

namespace tervala {

// Open codes of open_file_entry.
enum : int32_t {
    open_not_found = -5,
    open_path_not_found = -6,
    open_access_denied = -7,
    open_device_unavailable = -8,
    open_too_many = -9,
    open_bad_name = -11,
};

// Results of read_file_entry besides 0 (complete) and the platform's failures.
enum : int32_t {
    read_not_open = -2,
    read_not_readable = -3,
    read_bad_count = -4,
    read_denied = -7,
    read_fault = -9,
    read_short = -10, // the file ended first
};

// Results of read_file_byte besides a byte 0 to 255.
enum : int32_t { read_end = -1, read_failed = -2 };

// Creation codes: what to do when the file exists or does not.
enum : int32_t {
    create_never = 0,     // open an existing file only
    create_open = 1,      // open or create
    create_truncate = 2,  // open or create, then empty a non-empty file
    create_any_access = 3 // open or create; fall back to read-only, then write-only
};

// Opens `name` (bytes; it ends at the first 0 byte) into a new entry; the entry index, or a
// negative open code after releasing the entry. Access bits: 1 read, 2 write; lock bits:
// 1 lock read, 2 lock write.
int32_t open_file_entry(std::string_view name, int32_t access_bits, int32_t lock_bits,
                        int32_t creation);

// Reads count bytes at position into buffer (zero-filling what the file does not have).
int32_t read_file_entry(int32_t i, uint8_t* buffer, int64_t count);

// Raises the runtime error of a failed read_file_entry result.
void raise_read_failure(int32_t result);

// One byte of text input: 0 to 255, read_end at the end or at a Ctrl-Z (left unread), or
// read_failed after raising the error of the failure.
int32_t read_file_byte(int32_t i);

// Passes the rest of a line break whose first byte was `first` (CR LF and LF CR are one break).
void skip_line_break(int32_t i, int32_t first);

// Appends to `line` the bytes at position that need no rule (no CR, LF or Ctrl-Z) and are
// already buffered, moving position past them; what read_file_byte would have done for each.
void take_plain_bytes(int32_t i, std::string& line);

// 0, or -2 for an entry that is not open and -4 for a negative position.
int32_t seek_file_entry(int32_t i, int64_t position);

// The length of the file, or -1 when the platform cannot tell.
int64_t file_entry_length(int32_t i);

// Releases entry i and closes what it holds.
void close_file_entry(int32_t i);

} // namespace tervala
