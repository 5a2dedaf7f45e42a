// Printing into the write page: text items with control codes, the hard wrap at the right edge,
// the held cursor in the last column (`pending_wrap`) and scrolling of the print region, which
// never touches the rows below it. Program thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/rt_string.h"

namespace tervala {

// Prints the bytes of text at the cursor; with newline set, ends the row afterwards. Does
// nothing while a runtime error is pending.
void print_text(const rt_string* text, bool newline);
// The same over a plain byte span (what print_text wraps).
void print_bytes(std::string_view text, bool newline);

// Starts a new row when an item of this length would not fit in the rest of the current row.
void print_fit_check(const rt_string* text);
void print_fit_check_length(int32_t length);

// Cursor to column 1 of the next row, scrolling the print region at its bottom.
void print_newline();

// Stores code with the current attribute in the cursor cell; the cursor stays.
void put_cell(uint8_t code);

} // namespace tervala
