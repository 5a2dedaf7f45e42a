/*
 * Keeps the return points in one int32_t array that realloc grows; the first push allocates it
 * when return_points_startup has not been called.
 */
#include "services/return_points.h"

#include <cstdlib>
#include <limits>

#include "services/runtime_error.h"

namespace tervala {

return_stack_t return_stack;

namespace {

void reallocate(int32_t capacity) {
    void* grown = std::realloc(return_stack.return_points,
                               static_cast<std::size_t>(capacity) * sizeof(int32_t));
    // 256 is critical, so raise_error ends the process here and a null pointer is never stored.
    if (grown == nullptr) raise_error(256);
    return_stack.return_points = static_cast<int32_t*>(grown);
    return_stack.return_capacity = capacity;
}

} // namespace

void return_points_startup() {
    if (return_stack.return_points == nullptr) reallocate(return_initial_capacity);
}

void return_push(int32_t point) {
    if (return_stack.return_points == nullptr) return_points_startup();
    return_stack.return_points[return_stack.return_depth] = point;
    return_stack.return_depth += 1;
    // Grows right after the push that fills the last slot, so the next push always has room: the
    // 16,384th push doubles the array to 32,768 entries.
    if (return_stack.return_depth >= static_cast<uint32_t>(return_stack.return_capacity))
        return_grow();
}

int32_t return_pop() {
    if (return_stack.return_depth == 0) {
        raise_error(3);
        return 0;
    }
    return_stack.return_depth -= 1;
    return return_stack.return_points[return_stack.return_depth];
}

void return_grow() {
    const int32_t capacity = return_stack.return_capacity;
    // Above INT32_MAX / 2 the doubled capacity would overflow int32_t.
    if (capacity < 0 || capacity > std::numeric_limits<int32_t>::max() / 2) raise_error(256);
    reallocate(capacity * 2);
}

} // namespace tervala
