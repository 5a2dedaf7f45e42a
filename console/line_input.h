// Keyboard line entry: echoes typed characters onto the page and checks the line after every
// keystroke against the variables being entered; a keystroke that would make the line invalid
// is taken back at once and the line redrawn without it. Program thread only.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "console/console.h"

namespace tervala {

// A variable line entry fills: a single-precision number or a string.
using input_variable = std::variant<float*, std::string*>;

// Reads one line into the variables (its comma-separated items, one each). On Enter the
// variables hold the values of the last line that checked; with newline the cursor then moves to
// the next row. Returns at once when an error is pending and as soon as a stop is requested (the
// caller parks).
void input_line(console& con, std::span<const input_variable> variables, bool newline);

} // namespace tervala
