#include "services/fixed_storage.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "services/runtime_error.h"

namespace tervala {

fixed_pool_t fixed_pool;

namespace {

// Blocks left behind still hold storage handed out from them; they stay listed for good (the
// list itself is never destroyed, so it outlives every static destructor).
std::vector<uint8_t*>& abandoned_blocks() {
    static auto* blocks = new std::vector<uint8_t*>;
    return *blocks;
}

void start_block(int64_t size) {
    if (size > std::numeric_limits<int32_t>::max()) raise_error(504);
    if (fixed_pool.fixed_block != nullptr) {
        try {
            abandoned_blocks().push_back(fixed_pool.fixed_block);
        } catch (const std::bad_alloc&) {
            raise_error(504);
        }
    }
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (block == nullptr) raise_error(504);
    fixed_pool.fixed_block = block;
    fixed_pool.fixed_next = block;
    fixed_pool.fixed_end = block + size;
    fixed_pool.fixed_block_size = static_cast<int32_t>(size);
}

} // namespace

void fixed_storage_startup() {
    if (fixed_pool.fixed_block == nullptr) start_block(fixed_initial_block_size);
}

void* fixed_alloc(int32_t size) {
    // A negative size is taken as its unsigned reading, which no block can hold.
    const int64_t raised = (static_cast<int64_t>(static_cast<uint32_t>(size)) + 7) & ~int64_t{7};
    fixed_pool_t& pool = fixed_pool;
    if (pool.fixed_block != nullptr && raised < pool.fixed_end - pool.fixed_next) {
        uint8_t* storage = pool.fixed_next;
        pool.fixed_next += raised;
        return storage;
    }
    start_block(raised + 2 * static_cast<int64_t>(pool.fixed_block_size));
    uint8_t* storage = pool.fixed_block;
    pool.fixed_next = storage + raised;
    return storage;
}

} // namespace tervala
