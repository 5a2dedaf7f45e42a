// The runtime's emulated low memory: zeroed at start-up; holds the BIOS keyboard buffer and the
// 64 KiB conventional string segment at linear offset 0x500.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tervala {

inline constexpr std::size_t conventional_memory_size = 1114099;
inline constexpr std::size_t conventional_string_segment = 0x500;

extern uint8_t conventional_memory[conventional_memory_size];

} // namespace tervala
