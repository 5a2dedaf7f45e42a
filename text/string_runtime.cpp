/*
 * Sets up and tears down the shared string state and frees single strings. strings_startup
 * allocates the descriptor free stack, the heap, both pool lists and the temporary slots, prepares
 * the low segment and makes the two permanent constants. strings_free walks the runtime back to
 * its default state. string_free unlists a string and pulls the fill mark back over a freed tail.
 */
#include <cstdlib>
#include <cstring>

#include "services/runtime_error.h"
#include "text/string_limits.h"
#include "text/string_pools.h"

namespace tervala {

string_pools_t string_pools;

void strings_startup() {
    auto& p = string_pools;
    if (p.started) return;
    // This is set before the constants are created, so creating them does not start the runtime
    // again.
    p.started = true;

    p.free_capacity = free_descriptor_stack_initial;
    p.free_count = 0;
    p.free_descriptors =
        static_cast<rt_string**>(std::malloc(p.free_capacity * sizeof(rt_string*)));
    if (p.free_descriptors == nullptr) raise_error(508);

    p.heap_size = string_heap_initial_size;
    p.heap_used = 0;
    p.heap = static_cast<uint8_t*>(std::malloc(p.heap_size));
    if (p.heap == nullptr) raise_error(512);
    if (!list_init(p.heap_list)) raise_error(510);
    if (!list_init(p.low_list)) raise_error(509);

    p.temp_capacity = string_list_initial_capacity;
    p.temp_slots = static_cast<rt_string**>(
        std::calloc(static_cast<std::size_t>(p.temp_capacity) + 1, sizeof(rt_string*)));
    if (p.temp_slots == nullptr) raise_error(511);
    // Slot 0 stays unused because temp_index 0 means the string is not listed.
    p.temp_next = 1;

    p.low_used = low_first_text_offset;
    // The near records grow down from here. With the sizes shown this is 65536 - 8 = 65528, and
    // the reserved bytes above it are zeroed.
    p.low_record_top = static_cast<uint32_t>(low_segment_size) - low_reserved_top;
    std::memset(low_segment() + p.low_record_top, 0, low_reserved_top);

    p.empty_constant = string_new_low(0, false);
    p.space_constant = string_new_low(1, false);
    p.space_constant->data[0] = ' ';
    write_near_record(p.space_constant);
}

void strings_shutdown() {
    auto& p = string_pools;
    if (!p.started) return;
    for (rt_string* block : p.descriptor_blocks)
        std::free(block);
    std::free(p.free_descriptors);
    std::free(p.heap);
    std::free(p.heap_list.entries);
    std::free(p.low_list.entries);
    std::free(p.temp_slots);
    std::memset(low_segment(), 0, low_segment_size);
    // This puts started back to false, so the next strings_startup builds everything anew.
    p = string_pools_t{};
}

rt_string* string_empty_constant() {
    ensure_strings_started();
    return string_pools.empty_constant;
}

rt_string* string_space_constant() {
    ensure_strings_started();
    return string_pools.space_constant;
}

rt_string* string_new_literal(const char* text, int32_t length) {
    ensure_strings_started();
    rt_string* s = obtain_descriptor();
    // The text is not copied: the descriptor points at the constant.
    s->data = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
    if (text == nullptr) {
        s->length = 0;
    } else {
        s->length = length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
    }
    s->read_only = 1;
    // The literal is freed at its statement's clean-up. Being read-only, it never enters a pool
    // list.
    temp_list_add(s);
    return s;
}

void string_free(rt_string* s) {
    auto& p = string_pools;
    // No record buffers exist on our road; a bound string just loses its binding.
    s->record_binding = nullptr;
    if (s->temp_index != 0) temp_list_remove(s->temp_index);
    // Fixed-length and read-only descriptors own no pool text and have no list entry to kill.
    if (!s->fixed_length && !s->read_only) {
        if (s->in_conventional) {
            p.low_list.entries[s->pool_index] = dead_entry;
            // The low list drops only its own last entry; dead entries below it wait for a trim.
            if (s->pool_index + 1 == p.low_list.count) --p.low_list.count;
        } else {
            string_list& list = p.heap_list;
            list.entries[s->pool_index] = dead_entry;
            // Every trailing dead entry is popped so the fill mark can return to the last live
            // string. For example, text at offset 100 of length 10 gives heap_used 142.
            while (list.count != 0 && list.entries[list.count - 1] == dead_entry)
                --list.count;
            if (list.count != 0) {
                const rt_string* last = list.entries[list.count - 1];
                std::size_t end = static_cast<std::size_t>(last->data - p.heap) +
                                  static_cast<std::size_t>(last->length) + string_slack;
                // The cap is needed because a string grown in place can end within string_slack of
                // heap_size.
                p.heap_used = end < p.heap_size ? end : p.heap_size;
            } else {
                p.heap_used = 0;
            }
        }
    }
    release_descriptor(s);
}

} // namespace tervala
