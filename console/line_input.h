// Keyboard line entry: echoes typed characters into the write page and checks the line after
// every keystroke against the types of the variables being entered; a keystroke that would make
// the line invalid is taken back at once and the line redrawn without it. Program thread only.
#pragma once

#include <cstdint>

#include "console/entry_rules.h"

namespace tervala {

// One entry of the input variable list: the variable and its type descriptor (entry_type). A
// string variable is its rt_string descriptor; a number is the address of its bytes.
struct input_variable {
    void* address;
    uint32_t type;
};

// Entries 1..count are filled by the caller before input_line; entry 0 is unused.
inline constexpr int32_t input_variable_limit = 16;
extern input_variable input_variables[input_variable_limit + 1];

// Reads one line into input variables 1..count. On Enter the variables hold the values of the
// last line that checked; with newline the cursor then moves to the next row. Returns at once
// when an error is pending and as soon as a stop is requested (the caller parks). A failed page
// copy at the start raises 516 or 517.
void input_line(int32_t count, bool newline);

} // namespace tervala
