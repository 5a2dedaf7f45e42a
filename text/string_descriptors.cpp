#include <cstdlib>
#include <new>

#include "services/runtime_error.h"
#include "text/string_limits.h"
#include "text/string_pools.h"

namespace tervala {

rt_string* obtain_descriptor() {
    auto& p = string_pools;
    if (p.free_count != 0) {
        rt_string* s = p.free_descriptors[--p.free_count];
        *s = rt_string{};
        return s;
    }
    if (p.descriptor_blocks.empty() || p.block_handed_out == descriptors_per_block) {
        void* block = std::calloc(descriptors_per_block, sizeof(rt_string));
        // Nothing is reported for this in the error table; running out of descriptors is the
        // same out-of-memory condition as failing to grow the free stack.
        if (block == nullptr) raise_error(508);
        p.descriptor_blocks.push_back(static_cast<rt_string*>(block));
        p.block_handed_out = 0;
    }
    return &p.descriptor_blocks.back()[p.block_handed_out++];
}

void release_descriptor(rt_string* s) {
    auto& p = string_pools;
    if (p.free_count == p.free_capacity) {
        uint32_t capacity = p.free_capacity * 2;
        void* grown = std::realloc(p.free_descriptors, capacity * sizeof(rt_string*));
        if (grown == nullptr) raise_error(508);
        p.free_descriptors = static_cast<rt_string**>(grown);
        p.free_capacity = capacity;
    }
    p.free_descriptors[p.free_count++] = s;
}

} // namespace tervala
