// The calculator's printing statements on the text page. Each is one step of the program logic:
// it prints, then serves the statement event with its step line number.
#pragma once

#include <cstdint>
#include <string_view>

#include "calculator/results_report.h"
#include "text/rt_string.h"

namespace tervala {

// Prints text as an item (fit check first), then ends the line.
void say(std::string_view text, int32_t line);
// Prints text as an item and leaves the cursor behind it.
void say_no_end(std::string_view text, int32_t line);
// Ends the current line.
void empty_line(int32_t line);
// Foreground colour; the background stays.
void use_colour(int32_t fore, int32_t line);
// Text in colour `fore`, with or without the line end, then back to the normal colour: three
// steps of `line`.
void say_in_colour(int32_t fore, std::string_view text, int32_t line, bool end_line = true);
// A number's standard text (sign position, digits) followed by one space, as an item.
void say_number_no_end(rt_string* number_text, int32_t line);
// One item of a report line: a picture item is printed without the fit check, and an error met
// while formatting it is raised after its text has been printed.
void print_item(const report_item& item, int32_t line);
// A report line in its colour, item by item, then the line end.
void print_report_line(const report_line& report, int32_t line);

} // namespace tervala
