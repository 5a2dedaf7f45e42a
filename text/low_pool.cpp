/*
 * Places string text in the low segment, where texts grow upward from low_first_text_offset
 * through low_used while four-byte near records grow downward from low_record_top. Every function
 * here reads and moves these two marks in the shared string_pools, and ensure_strings_started runs
 * before either allocator touches them. When a new text would cross into the record area,
 * low_pool_compact slides the live texts of low_list together and rewrites the near record of each
 * moved one. Temporary strings get no near record.
 */
#include <cstring>

#include "services/runtime_error.h"
#include "text/string_limits.h"
#include "text/string_pools.h"

namespace tervala {

// Stores the 16-bit length, then the 16-bit offset of the text from low_segment(), each low byte
// first.
void write_near_record(const rt_string* s) {
    auto length = static_cast<uint16_t>(s->length);
    auto offset = static_cast<uint16_t>(s->data - low_segment());
    uint8_t* r = s->near_record;
    r[0] = static_cast<uint8_t>(length & 0xFF);
    r[1] = static_cast<uint8_t>(length >> 8);
    r[2] = static_cast<uint8_t>(offset & 0xFF);
    r[3] = static_cast<uint8_t>(offset >> 8);
}

namespace {

// Takes the next near record for s; the record area must stay above the text.
void give_near_record(rt_string* s, int32_t error_number) {
    auto& p = string_pools;
    // Records are taken downward from the top; error_number is raised when the record would
    // overlap text already placed.
    p.low_record_top -= near_record_size;
    if (p.low_record_top < p.low_used) raise_error(error_number);
    s->near_record = low_segment() + p.low_record_top;
    s->near_record_offset = static_cast<uint16_t>(p.low_record_top);
    write_near_record(s);
}

} // namespace

rt_string* string_new_low(uint32_t n, bool temporary) {
    ensure_strings_started();
    auto& p = string_pools;
    // The sum is taken in 64 bits so a large n cannot wrap past the check; compaction either makes
    // room or raises 513.
    if (static_cast<uint64_t>(p.low_used) + n > p.low_record_top) low_pool_compact(n);
    rt_string* s = obtain_descriptor();
    s->length = static_cast<int32_t>(n);
    s->data = low_segment() + p.low_used;
    p.low_used += n;
    s->in_conventional = 1;
    list_append(p.low_list, s, 509);
    // Only permanent strings get a near record.
    if (temporary) {
        temp_list_add(s);
    } else {
        give_near_record(s, 514);
    }
    return s;
}

rt_string* string_new_fixed(uint8_t* storage, int32_t length, bool temporary) {
    ensure_strings_started();
    rt_string* s = obtain_descriptor();
    s->data = storage;
    s->length = length;
    s->fixed_length = 1;
    // Fixed storage is never put on low_list, so compaction never moves it; only storage inside
    // the low segment gets a near record.
    bool in_segment = storage >= low_segment() && storage < low_segment() + low_segment_size;
    s->in_conventional = in_segment ? 1 : 0;
    if (temporary) {
        temp_list_add(s);
    } else if (in_segment) {
        give_near_record(s, 515);
    }
    return s;
}

void low_pool_compact(uint32_t needed) {
    auto& p = string_pools;
    // low_used is rebuilt from the live texts only, so space of released strings is reclaimed.
    p.low_used = low_first_text_offset;
    uint8_t* cursor = low_segment() + low_first_text_offset;
    for (uint32_t i = 0; i < p.low_list.count; ++i) {
        rt_string* s = p.low_list.entries[i];
        if (s == dead_entry) continue;
        if (s->data != cursor) {
            std::memmove(cursor, s->data, s->length);
            s->data = cursor;
            // The text moved, so the offset its near record holds must be written again.
            if (s->near_record != nullptr) write_near_record(s);
        }
        cursor += s->length;
        p.low_used += static_cast<uint32_t>(s->length);
    }
    // Even packed, the texts plus the request must fit below the record area.
    if (static_cast<uint64_t>(p.low_used) + needed > p.low_record_top) raise_error(513);
}

} // namespace tervala
