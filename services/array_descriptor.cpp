/*
 * Builds array descriptors from the fixed-storage pool and checks element offsets; array_create
 * lays out descriptor, lock record and zeroed elements, and array_element routes every access
 * through index_check.
 */
#include "services/array_descriptor.h"

#include <cstring>

#include "services/fixed_storage.h"
#include "services/runtime_error.h"

namespace tervala {

array_descriptor* array_create(int32_t lower, int32_t upper, uint32_t element_size) {
    auto* a = static_cast<array_descriptor*>(fixed_alloc(sizeof(array_descriptor)));
    a->lock_record = static_cast<memory_lock_record*>(fixed_alloc(sizeof(memory_lock_record)));
    a->lock_record->lock_count = 0;
    a->lower_bound = lower;
    // Counted in unsigned arithmetic: lower -2 and upper 3 give 3 - 4294967294 + 1, which wraps to
    // 6 elements.
    a->element_count = static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1;
    a->multiplier = 1;
    const uint64_t bytes = uint64_t{a->element_count} * element_size;
    if (bytes > 0x7fffffff) raise_error(504);
    a->elements = static_cast<uint8_t*>(fixed_alloc(static_cast<int32_t>(bytes)));
    std::memset(a->elements, 0, static_cast<std::size_t>(bytes));
    a->flags = array_created;
    return a;
}

uint32_t index_check(uint32_t offset, uint32_t count) {
    if (offset < count) return offset;
    raise_error(9);
    return 0;
}

} // namespace tervala
