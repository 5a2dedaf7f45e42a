// Sizes of the string pools and lists. The tiny set (TERVALA_TINY_STRING_POOLS, used by a test
// target only) makes growth, trimming and compaction happen all the time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tervala {

#ifdef TERVALA_TINY_STRING_POOLS
inline constexpr uint32_t descriptors_per_block = 8;
inline constexpr uint32_t free_descriptor_stack_initial = 2;
inline constexpr std::size_t string_heap_initial_size = 256;
inline constexpr uint32_t string_list_initial_capacity = 3;
#else
inline constexpr uint32_t descriptors_per_block = 65536;
inline constexpr uint32_t free_descriptor_stack_initial = 65536;
inline constexpr std::size_t string_heap_initial_size = 1048576;
inline constexpr uint32_t string_list_initial_capacity = 65535;
#endif

// Every new heap string is followed by this much room to grow in place; compaction leaves a
// string where it is unless the gap in front of it is larger.
inline constexpr std::size_t string_slack = 32;

inline constexpr std::size_t low_segment_size = 65536;
inline constexpr uint32_t low_first_text_offset = 256;
inline constexpr uint32_t low_reserved_top = 8;
inline constexpr uint32_t near_record_size = 4;

} // namespace tervala
