// The runtime's string descriptors and their two pools (the compacting string heap and the low
// pool inside the conventional string segment), the temporary list and per-statement clean-up.
// Program thread only (and start-up before it runs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tervala {

struct rt_string {
    uint8_t* data;               // first byte of the text (not terminated)
    int32_t length;              // number of bytes
    uint8_t in_conventional;     // text lives in the low pool rather than the string heap
    uint8_t* near_record;        // permanent low-pool string: its 4-byte mirror record, else null
    uint16_t near_record_offset; // offset of near_record from the segment start
    uint32_t pool_index;         // entry in the heap list or the low list
    uint8_t temporary;           // freed by string_cleanup at the end of its statement
    uint32_t temp_index;         // slot in the temporary list; 0 = not listed
    uint8_t fixed_length;        // over storage it does not own; length never changes
    uint8_t read_only;           // over constant text it does not own (literals)
    void* record_binding;        // random-access record buffer binding; null on our road
};

// New heap string of length n (text uninitialised), followed by 32 bytes of slack.
rt_string* string_new(uint32_t n, bool temporary);
// Read-only temporary over constant text; a negative length means "up to the terminator".
rt_string* string_new_literal(const char* text, int32_t length = -1);
// New string in the low pool; a permanent one gets a near record.
rt_string* string_new_low(uint32_t n, bool temporary);
// Fixed-length descriptor over storage it does not own.
rt_string* string_new_fixed(uint8_t* storage, int32_t length, bool temporary);
// Releases the descriptor and gives up its text.
void string_free(rt_string* s);
// d's text becomes a copy of s's (stolen when s is a temporary of d's pool); consumes s.
rt_string* string_assign(rt_string* d, rt_string* s);
// Frees the temporaries at or above mark; returns value unchanged.
int32_t string_cleanup(uint32_t mark, int32_t value);
// The index of the next free temporary slot: the mark a routine keeps for string_cleanup.
uint32_t string_temp_mark();

// The permanent empty string and one-space string made at start-up.
rt_string* string_empty_constant();
rt_string* string_space_constant();

// Creates the descriptor block, lists, heap and the two constant strings (idempotent). The
// creating operations call it themselves when it has not run yet.
void strings_startup();
// Frees every pool and list and forgets all strings, so that strings_startup starts afresh.
// For tests; no descriptor handed out before may be used afterwards.
void strings_shutdown();

// Packs the heap strings that lie behind a gap of more than 32 bytes; grows the heap (error 512)
// when less than about half of it would stay free with `needed` more bytes.
void string_heap_compact(std::size_t needed);
// Packs the low pool; error 513 when `needed` bytes still do not fit below the near records.
void low_pool_compact(uint32_t needed);

inline std::string_view string_view_of(const rt_string* s) {
    return {reinterpret_cast<const char*>(s->data), static_cast<std::size_t>(s->length)};
}

} // namespace tervala
