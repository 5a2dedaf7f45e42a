// The picture form of printing: items formatted one after another through one picture, and the
// text printed at the cursor without the fit check. An item that fails still lets the text of
// the items before it appear; its error stays pending for the end of the step. Program thread
// only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <variant>

#include "text/rt_string.h"

namespace tervala {

// One item: a number of one of the program logic's types, or a string.
using picture_value = std::variant<int64_t, uint64_t, float, double, long double, rt_string*>;

// Formats the items through a copy of the picture (starting each further item where the last
// one said) and prints the result without a line end. Does nothing while an error is pending.
void print_picture(const rt_string* picture, std::span<const picture_value> items);
void print_picture(const rt_string* picture, std::initializer_list<picture_value> items);

// One numeric item per statement, as the calculator prints its results.
void print_picture_int64(const rt_string* picture, int64_t value);
void print_picture_single(const rt_string* picture, float value);
void print_picture_double(const rt_string* picture, double value);

} // namespace tervala
