/*
 * Keeps the append-only pool lists whose indexes the strings record in pool_index. Entries of
 * freed strings stay as dead_entry until a full list is trimmed.
 */
#include <cstdlib>

#include "services/runtime_error.h"
#include "text/string_limits.h"
#include "text/string_pools.h"

namespace tervala {

bool list_init(string_list& list) {
    list.capacity = string_list_initial_capacity;
    list.count = 0;
    // The extra entry lets count reach capacity + 1 before an append triggers a trim.
    list.entries = static_cast<rt_string**>(
        std::calloc(static_cast<std::size_t>(list.capacity) + 1, sizeof(rt_string*)));
    return list.entries != nullptr;
}

namespace {

// Slides the live entries down over the dead ones; doubles the capacity when the live ones still
// fill half of it.
void trim_list(string_list& list, int32_t error_number) {
    // Every survivor gets its new index, so each pool_index stays equal to its slot.
    uint32_t live = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        rt_string* s = list.entries[i];
        if (s == dead_entry) continue;
        list.entries[live] = s;
        s->pool_index = live;
        ++live;
    }
    list.count = live;
    // For example, with capacity 3, after 4 appends 2 live entries are at least 1, so capacity
    // becomes 6. With no live entries it stays at 3.
    if (live >= list.capacity / 2) {
        uint32_t capacity = list.capacity * 2;
        void* grown = std::realloc(list.entries,
                                   (static_cast<std::size_t>(capacity) + 1) * sizeof(rt_string*));
        if (grown == nullptr) raise_error(error_number);
        list.entries = static_cast<rt_string**>(grown);
        list.capacity = capacity;
    }
}

} // namespace

void list_append(string_list& list, rt_string* s, int32_t error_number) {
    // The trim runs before s takes its index, so s is numbered after the renumbered survivors.
    if (list.count > list.capacity) trim_list(list, error_number);
    s->pool_index = list.count;
    list.entries[list.count++] = s;
}

} // namespace tervala
