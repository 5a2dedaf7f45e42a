// The return-point stack of the program logic's internal subroutine calls. Program thread only.
#pragma once

#include <cstdint>

namespace tervala {

struct return_stack_t {
    int32_t* return_points = nullptr; // the pushed return-point numbers
    int32_t return_capacity = 0;      // entries the array holds
    uint32_t return_depth = 0;        // entries in use
};

extern return_stack_t return_stack;

inline constexpr int32_t return_initial_capacity = 16384;

// Allocates the stack with 16,384 entries (critical error 256 on failure).
void return_points_startup();

// Pushes the point to return to; the stack doubles when it becomes full.
void return_push(int32_t point);

// The most recently pushed point; with none pushed raises 3 "RETURN without GOSUB" and returns 0.
int32_t return_pop();

// Doubles the capacity; a capacity that cannot grow any more, or a failed reallocation, raises
// the critical error 256 "Out of stack space".
void return_grow();

} // namespace tervala
