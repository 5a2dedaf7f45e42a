/*
 * Keeps a stack of temporary strings in string_pools. Each new temporary takes the next slot and
 * records its index. Removing one marks its slot dead and drops dead slots from the top.
 * string_cleanup frees every live string above a mark taken earlier by string_temp_mark.
 */
#include <cstdlib>

#include "services/runtime_error.h"
#include "text/string_pools.h"

namespace tervala {

void temp_list_add(rt_string* s) {
    auto& p = string_pools;
    // The array holds temp_capacity + 1 slots, so it is full once temp_next passes temp_capacity.
    // With capacity 4, the add at temp_next 5 grows it to 8, that is 9 slots.
    if (p.temp_next > p.temp_capacity) {
        // Never trimmed: string_cleanup relies on the slots keeping creation order.
        uint32_t capacity = p.temp_capacity * 2;
        void* grown = std::realloc(p.temp_slots,
                                   (static_cast<std::size_t>(capacity) + 1) * sizeof(rt_string*));
        if (grown == nullptr) raise_error(511);
        p.temp_slots = static_cast<rt_string**>(grown);
        p.temp_capacity = capacity;
    }
    s->temp_index = p.temp_next;
    s->temporary = 1;
    p.temp_slots[p.temp_next++] = s;
}

void temp_list_remove(uint32_t slot) {
    auto& p = string_pools;
    p.temp_slots[slot] = dead_entry;
    // Slot 0 is never dead, so this stops there.
    while (p.temp_slots[p.temp_next - 1] == dead_entry)
        --p.temp_next;
}

uint32_t string_temp_mark() {
    ensure_strings_started();
    return string_pools.temp_next;
}

// Returns value unchanged, so a call can wrap an expression's result while freeing the temporaries
// made for it.
int32_t string_cleanup(uint32_t mark, int32_t value) {
    auto& p = string_pools;
    if (mark == 0) mark = 1; // slot 0 holds no string
    while (p.temp_next > mark) {
        --p.temp_next;
        rt_string* s = p.temp_slots[p.temp_next];
        if (s != dead_entry) string_free(s);
    }
    return value;
}

} // namespace tervala
