// The program logic's arrays: one descriptor per array, elements and descriptor taken from the
// fixed-storage pool, and the index check every element access goes through. Program thread only.
#pragma once

#include <cstdint>

namespace tervala {

// Bookkeeping of the runtime's memory-block operations for one array.
struct memory_lock_record {
    int32_t lock_count;
};

struct array_descriptor {
    uint8_t* elements;      // the elements, cleared to zero at creation
    int32_t flags;          // 3 once the array is created
    int32_t lower_bound;    // lowest index
    uint32_t element_count; // upper bound - lower bound + 1
    int32_t multiplier;     // 1; one-dimensional access does not read it
    memory_lock_record* lock_record;
};

inline constexpr int32_t array_created = 3;

// Creates the array lower..upper of elements of element_size bytes, all zero.
array_descriptor* array_create(int32_t lower, int32_t upper, uint32_t element_size);

// offset when offset < count (unsigned); otherwise raises 9 "Subscript out of range" and returns
// 0, so the access of the failing step uses the element at the lower bound.
uint32_t index_check(uint32_t offset, uint32_t count);

// The element i of an array of T, through the index check.
template <typename T> T& array_element(const array_descriptor& a, int32_t i) {
    const auto offset =
        static_cast<uint32_t>(static_cast<uint32_t>(i) - static_cast<uint32_t>(a.lower_bound));
    return reinterpret_cast<T*>(a.elements)[index_check(offset, a.element_count)];
}

} // namespace tervala
