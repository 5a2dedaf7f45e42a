// Numbered files of the program logic, opened for input and read line by line. Failures raise
// their runtime error and the operation returns without effect; every operation does nothing while
// an error is pending. Program thread only (the exit sequence closes them once it is parked).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace tervala {

// Far beyond any real far-field table (about 2.4 MB): a larger file is refused with "Out of
// string space" rather than read into memory.
inline constexpr int64_t longest_input_file = 64 * 1024 * 1024;

class sequential_files {
  public:
    // Opens `name` for input as file `number`. The name ends at its first 0 byte, backslashes
    // separate folders, and its characters (typed, so Latin-1) are looked up in UTF-8. Errors: 52
    // for a number below 1, 55 when it is open, 53, 76, 70 or 64 when the file cannot be opened
    // (anything but a regular file counts as not found), 14 for a file beyond
    // longest_input_file, 75 when it cannot be read.
    void open_input(int32_t number, std::string_view name);

    // Closes file `number`; nothing happens when it is not open.
    void close(int32_t number);

    // Closes every open file, whatever is pending: the exit sequence's and the program end's work.
    void close_all();

    // The next line of file `number` (valid until the file is closed), without its line end:
    // CR, LF, CR LF and LF CR end a line, a Ctrl-Z or the end of the file ends the last one. Past
    // the last line it raises 62 and gives the empty line; 52 when the number is not open.
    std::string_view line_input(int32_t number);

  private:
    struct open_file {
        std::string bytes; // the whole file, read at open
        text_lines lines{std::string_view()};
    };
    // Keeps the bytes of a closed file for the next opening to read into: the table is opened
    // twice, and a fresh buffer of megabytes costs a page fault for every page of it.
    void keep_spare(std::string&& bytes);

    std::map<int32_t, open_file> files_;
    std::string spare_bytes_;
};

} // namespace tervala
