/*
 * Defines the emulated low-memory block, aligned to 16 bytes.
 */
#include "host/conventional_memory.h"

namespace tervala {

alignas(16) uint8_t conventional_memory[conventional_memory_size];

} // namespace tervala
