// A file held in memory behind the platform file table, so that fuzz targets read their input
// through the runtime's real file code without touching the disk. It hands its bytes out in
// chunks of a chosen size and can fail every read from a chosen offset on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/file_system.h"

namespace tervala::fuzz {

struct memory_file {
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t chunk = int64_t{1} << 20; // most bytes one platform read returns
    int64_t fail_at = -1;             // reads starting at or after this offset fail; -1 never
};

inline memory_file the_memory_file;

inline platform_file open_memory(const char*, file_fault*) {
    return 3;
}

inline int64_t read_memory(platform_file, int64_t offset, uint8_t* buffer, int64_t count,
                           file_fault* fault) {
    const memory_file& f = the_memory_file;
    if (f.fail_at >= 0 && offset >= f.fail_at) {
        *fault = file_fault::io_fault;
        return -1;
    }
    int64_t n = std::min({count, f.chunk, std::max<int64_t>(f.size - offset, 0)});
    if (f.fail_at >= 0) n = std::min(n, f.fail_at - offset);
    if (n > 0) std::memcpy(buffer, f.data + offset, static_cast<std::size_t>(n));
    return n;
}

inline int64_t size_memory(platform_file, file_fault*) {
    return the_memory_file.size;
}

inline void close_memory(platform_file) {}

inline const file_system memory_files{&open_memory, &read_memory, &size_memory, &close_memory};

} // namespace tervala::fuzz
