// The state of the string runtime, shared by the files of text/ that implement it. Other code
// reads it through string_pool_state() only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/conventional_memory.h"
#include "text/rt_string.h"

namespace tervala {

// Marks a list entry or temporary slot whose string has gone.
inline rt_string* const dead_entry = reinterpret_cast<rt_string*>(~std::uintptr_t{0});

// The heap list or the low list: strings of one pool in allocation (and address) order.
struct string_list {
    rt_string** entries = nullptr; // capacity + 1 entries; dead ones hold dead_entry
    uint32_t count = 0;            // entries in use, dead ones included
    uint32_t capacity = 0;
};

struct string_pools_t {
    bool started = false;

    std::vector<rt_string*> descriptor_blocks; // zero-filled blocks, never returned
    uint32_t block_handed_out = 0;             // descriptors given out of the newest block
    rt_string** free_descriptors = nullptr;    // stack of released descriptors
    uint32_t free_count = 0;
    uint32_t free_capacity = 0;

    uint8_t* heap = nullptr; // the string heap block
    std::size_t heap_size = 0;
    std::size_t heap_used = 0; // where the next new string's text goes
    string_list heap_list;

    uint32_t low_used = 0;       // next text offset in the conventional string segment
    uint32_t low_record_top = 0; // low end of the near-record area (grows down)
    string_list low_list;

    rt_string** temp_slots = nullptr; // capacity + 1 slots; slot 0 unused
    uint32_t temp_next = 0;           // next free slot
    uint32_t temp_capacity = 0;

    rt_string* empty_constant = nullptr;
    rt_string* space_constant = nullptr;
};

extern string_pools_t string_pools;

inline const string_pools_t& string_pool_state() {
    return string_pools;
}

inline uint8_t* low_segment() {
    return conventional_memory + conventional_string_segment;
}

inline void ensure_strings_started() {
    if (!string_pools.started) strings_startup();
}

// A cleared descriptor, from the free stack or the current block.
rt_string* obtain_descriptor();
// Puts s on the free stack (error 508 when the stack cannot grow).
void release_descriptor(rt_string* s);

// Appends s to list, trimming or growing it when full (error_number when it cannot grow).
void list_append(string_list& list, rt_string* s, int32_t error_number);
bool list_init(string_list& list);

// Lists s in the next temporary slot and marks it temporary.
void temp_list_add(rt_string* s);
// Kills temporary slot i and walks temp_next down over the dead slots below it.
void temp_list_remove(uint32_t slot);

// Rewrites the 4-byte near record of s from its length and text offset.
void write_near_record(const rt_string* s);

} // namespace tervala
