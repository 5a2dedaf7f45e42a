// Numbered files of the program logic: open, close (one or all), line input and the end-of-file
// test. Failures raise their runtime error and the operation returns without effect; open, close
// and line input do nothing while an error is pending.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/rt_string.h"

namespace tervala {

// mode: 1 random, 2 binary, 3 input, 4 output, 5 append (0 means 1); access: 0 none, 1 read and
// write, 2 read, 3 write; lock: 0 none, 1 shared, 2 lock read and write, 3 lock read, 4 lock
// write. The record length counts only when record_length_given is set.
void file_open(const rt_string* name, int32_t mode, int32_t access, int32_t lock, int32_t number,
               int64_t record_length, bool record_length_given);
void file_open(std::string_view name, int32_t mode, int32_t access, int32_t lock, int32_t number,
               int64_t record_length, bool record_length_given);

// Closes file `number` (nothing happens when it is not open), or every file when
// number_given is false.
void file_close(int32_t number, bool number_given);

// Closes every open file whatever is pending: the exit sequence's and the program end's work.
void close_all_files();

// Reads one line of file `number` into `target`. At the end of the file the target becomes
// empty and 62 is raised; other failures leave it unchanged.
void file_line_input(int32_t number, rt_string* target);

// The line that file_line_input assigns, in the runtime's line buffer (valid until the next
// call), or null when the target keeps its value.
const std::string* file_read_line(int32_t number);

// The byte form: true when `line` received a line (possibly the empty one before a raised 62).
bool file_line_input(int32_t number, std::string& line);

// -1 when file `number` is at its end, else 0.
int32_t file_at_end(int32_t number);

} // namespace tervala
