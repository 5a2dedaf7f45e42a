/*
 * Hands out heap text from the fill mark and keeps it packed. string_new reserves n bytes plus
 * string_slack at heap_used and appends the string to heap_list, which stays in address order.
 * string_heap_compact walks that list, slides strings down over large gaps, and grows the block
 * when too little would stay free.
 */
#include <cstdlib>
#include <cstring>

#include "services/runtime_error.h"
#include "text/string_limits.h"
#include "text/string_pools.h"

namespace tervala {

rt_string* string_new(uint32_t n, bool temporary) {
    ensure_strings_started();
    auto& p = string_pools;
    // This may move or grow the heap, so data is computed from p.heap only afterwards.
    if (p.heap_used + n + string_slack > p.heap_size) string_heap_compact(n + string_slack);
    rt_string* s = obtain_descriptor();
    s->length = static_cast<int32_t>(n);
    s->data = p.heap + p.heap_used;
    p.heap_used += n + string_slack;
    list_append(p.heap_list, s, 510);
    if (temporary) temp_list_add(s);
    return s;
}

void string_heap_compact(std::size_t needed) {
    auto& p = string_pools;
    if (p.heap_list.count != 0) {
        p.heap_used = 0;
        uint8_t* cursor = p.heap;
        for (uint32_t i = 0; i < p.heap_list.count; ++i) {
            rt_string* s = p.heap_list.entries[i];
            if (s == dead_entry) continue;
            // Small gaps are left alone: moving a string costs more than the slack it recovers.
            if (s->data > cursor + string_slack) {
                if (s->length != 0) std::memmove(cursor, s->data, s->length);
                s->data = cursor;
            }
            cursor = s->data + s->length;
            p.heap_used = static_cast<std::size_t>(cursor - p.heap);
        }
    }
    // heap_used is now the end of the last live string without slack. For example, with heap_size
    // 256, heap_used 100 and needed 40: 200 + 40 + 32 = 272 is not below 256, so the heap grows.
    if (p.heap_used * 2 + needed + string_slack < p.heap_size) return;

    // In that example the new size is 512 + 40 = 552.
    std::size_t size = p.heap_size * 2 + needed;
    auto old_base = reinterpret_cast<std::uintptr_t>(p.heap);
    void* grown = std::realloc(p.heap, size);
    if (grown == nullptr) raise_error(512);
    p.heap = static_cast<uint8_t*>(grown);
    p.heap_size = size;
    for (uint32_t i = 0; i < p.heap_list.count; ++i) {
        rt_string* s = p.heap_list.entries[i];
        if (s == dead_entry) continue;
        // Each pointer is rebased by its offset from the old base, taken as an integer because the
        // old block is gone after realloc.
        std::size_t offset = reinterpret_cast<std::uintptr_t>(s->data) - old_base;
        s->data = p.heap + offset;
    }
}

} // namespace tervala
