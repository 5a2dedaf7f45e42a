#include <cstring>

#include "text/string_limits.h"
#include "text/string_pools.h"

namespace tervala {

namespace {

// The pool a destination grows in: its list, the end it may grow up to, its fill mark.
struct pool_view {
    string_list& list;
    uint8_t* base;
    std::size_t room; // heap size, or low_record_top
    bool heap;

    std::size_t fill() const { return heap ? string_pools.heap_used : string_pools.low_used; }
    void set_fill(std::size_t mark) const {
        if (heap) {
            string_pools.heap_used = mark;
        } else {
            string_pools.low_used = static_cast<uint32_t>(mark);
        }
    }
    void reserve(std::size_t needed) const {
        if (heap) {
            string_heap_compact(needed);
        } else {
            low_pool_compact(static_cast<uint32_t>(needed));
        }
    }
};

pool_view pool_of(const rt_string* d) {
    auto& p = string_pools;
    if (d->in_conventional) return {p.low_list, low_segment(), p.low_record_top, false};
    return {p.heap_list, p.heap, p.heap_size, true};
}

std::size_t offset_of(const rt_string* d, const pool_view& pool) {
    return static_cast<std::size_t>(d->data - pool.base);
}

void copy_text(rt_string* d, const rt_string* s) {
    if (s->length != 0) std::memmove(d->data, s->data, s->length);
    d->length = s->length;
}

// d's text goes to the fill mark of its pool (compacting or growing the pool first if needed).
void relocate(rt_string* d, const rt_string* s) {
    auto n = static_cast<std::size_t>(s->length);
    {
        pool_view before = pool_of(d);
        before.list.entries[d->pool_index] = dead_entry;
        if (before.fill() + n > before.room) before.reserve(n);
    }
    // The reserve may have moved or grown the pool.
    pool_view pool = pool_of(d);
    list_append(pool.list, d, pool.heap ? 510 : 509);
    d->data = pool.base + pool.fill();
    pool.set_fill(pool.fill() + n);
    // Compaction may have moved s: read its data only now.
    copy_text(d, s);
}

// Grows d, the last entry of its pool, in place up to the pool's limit, or relocates it.
void grow_last(rt_string* d, const rt_string* s) {
    pool_view pool = pool_of(d);
    if (offset_of(d, pool) + static_cast<std::size_t>(s->length) > pool.room) {
        relocate(d, s);
        return;
    }
    copy_text(d, s);
    pool.set_fill(static_cast<std::size_t>(d->data + d->length - pool.base));
}

// Gives d a copy of s's text that is longer than d's current one.
void grow(rt_string* d, const rt_string* s) {
    pool_view pool = pool_of(d);
    string_list& list = pool.list;
    if (d->pool_index + 1 == list.count) {
        grow_last(d, s);
        return;
    }
    for (uint32_t i = d->pool_index + 1; i < list.count; ++i) {
        rt_string* next = list.entries[i];
        if (next == dead_entry || (next == s && s->temporary)) continue;
        if (next->data - d->data < s->length) {
            relocate(d, s);
        } else {
            copy_text(d, s);
        }
        return;
    }
    list.count = d->pool_index + 1;
    grow_last(d, s);
}

} // namespace

// d owns its text or is fixed-length; a read-only destination is never assigned to.
rt_string* string_assign(rt_string* d, rt_string* s) {
    if (d == s) return d;
    if (d->fixed_length) {
        int32_t n = s->length < d->length ? s->length : d->length;
        if (n > 0) std::memmove(d->data, s->data, n);
        if (n < d->length) std::memset(d->data + n, ' ', d->length - n);
    } else if (s->temporary && !s->fixed_length && !s->read_only &&
               s->in_conventional == d->in_conventional) {
        // Steal: d takes over s's text and its place in the pool list.
        auto& p = string_pools;
        string_list& list = d->in_conventional ? p.low_list : p.heap_list;
        list.entries[d->pool_index] = dead_entry;
        list.entries[s->pool_index] = d;
        d->pool_index = s->pool_index;
        p.temp_slots[s->temp_index] = dead_entry;
        if (s->temp_index + 1 == p.temp_next) --p.temp_next;
        d->data = s->data;
        d->length = s->length;
        release_descriptor(s);
        if (d->near_record != nullptr) write_near_record(d);
        return d;
    } else if (s->length <= d->length) {
        copy_text(d, s);
    } else {
        grow(d, s);
    }
    if (s->temporary) string_free(s);
    if (d->near_record != nullptr) write_near_record(d);
    return d;
}

} // namespace tervala
