// The string functions of the program logic. Each returns a temporary or, where stated, one of
// its operands; consuming functions free a temporary operand (or reuse it as the result) once
// done with it and never free a permanent one. Counts and positions out of range are clamped.
#pragma once

#include <cstdint>

#include "text/rt_string.h"

namespace tervala {

// a followed by b. An empty side makes the other side the result (a when both are empty);
// otherwise both temporaries are consumed.
rt_string* string_concat(rt_string* a, rt_string* b);
// One byte of the given code; outside 0-255 an empty temporary and error 5.
rt_string* string_chr(int32_t code);
// n spaces (none for negative n).
rt_string* string_space(int32_t n);
// The first / last n bytes of s; s itself when that is all of it, s shortened in place when it
// is a reusable temporary.
rt_string* string_left(rt_string* s, int32_t n);
rt_string* string_right(rt_string* s, int32_t n);
// The bytes from the 1-based start, n of them when n is given, else up to the end.
rt_string* string_mid(rt_string* s, int32_t start, int32_t n, bool n_given);
// The 1-based position of pattern in s at or after start, or 0. Consumes nothing.
int32_t string_instr(int32_t start, const rt_string* s, const rt_string* pattern, bool start_given);
// -1 when a and b hold the same bytes, else 0 (string_not_equal the reverse). Consume nothing.
int32_t string_equal(const rt_string* a, const rt_string* b);
int32_t string_not_equal(const rt_string* a, const rt_string* b);

} // namespace tervala
