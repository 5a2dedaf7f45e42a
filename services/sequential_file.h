// The program logic's input file, opened for input and read line by line. Failures raise their
// runtime error and the operation returns without effect; every operation does nothing while an
// error is pending. Program thread only (the exit sequence closes it once it is parked).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_lines.h"

namespace tervala {

// Far beyond any real far-field table (about 2.4 MB): a larger file is refused with "Out of
// string space" rather than read into memory.
inline constexpr int64_t longest_input_file = 64 * 1024 * 1024;

class sequential_file {
  public:
    // Opens `name` for input. The name ends at its first 0 byte, backslashes separate folders, and
    // its characters (typed, so Latin-1) are looked up in UTF-8. Errors: 55 when the file is
    // open, 53, 76, 70 or 64 when the file cannot be opened (anything but a regular file counts
    // as not found), 14 for a file beyond longest_input_file, 75 when it cannot be read.
    void open_input(std::string_view name);

    // Closes the file; nothing happens when it is not open.
    void close();

    // Closes the file whatever is pending: the exit sequence's and the program end's work.
    void close_at_end();

    // The next line of the file (valid until the file is closed), without its line end: CR, LF,
    // CR LF and LF CR end a line, a Ctrl-Z or the end of the file ends the last one. Past the
    // last line it raises 62 and gives the empty line; 52 when the file is not open.
    std::string_view line_input();

  private:
    // The whole file, read at open. Its buffer is kept for the next opening to read into: the
    // table is opened twice, and a fresh buffer of megabytes costs a page fault for every page.
    std::string bytes_;
    text_lines lines_{std::string_view()};
    bool open_ = false;
};

} // namespace tervala
