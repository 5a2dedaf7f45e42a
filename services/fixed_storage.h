// The fixed-storage pool that holds the program logic's variables and arrays: storage is handed
// out in multiples of 8 bytes and never freed. Program thread only (and start-up).
#pragma once

#include <cstdint>

namespace tervala {

struct fixed_pool_t {
    uint8_t* fixed_block = nullptr; // start of the current block
    uint8_t* fixed_next = nullptr;  // first free byte of the current block
    uint8_t* fixed_end = nullptr;   // end of the current block
    int32_t fixed_block_size = 0;   // size of the current block in bytes
};

extern fixed_pool_t fixed_pool;

inline constexpr int32_t fixed_initial_block_size = 1048576;

// Allocates the first block of 1,048,576 bytes (critical error 504 on failure).
void fixed_storage_startup();

// size bytes rounded up to a multiple of 8, not cleared. When the current block cannot hold them
// with room to spare, a new block of the rounded size plus twice the previous block size is
// started and the rest of the old one is abandoned (critical error 504 on failure).
void* fixed_alloc(int32_t size);

} // namespace tervala
