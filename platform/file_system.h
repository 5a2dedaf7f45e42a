// The narrow interface through which table files reach the operating system: open for reading,
// read at an offset, size, close. The runtime calls only these, through the installed table, so
// tests can install one of their own to provoke failures that are hard to get for real (an access
// refusal while running as root, a failing read).
#pragma once

#include <cstdint>

namespace tervala {

// Why a platform file call failed.
enum class file_fault : uint8_t {
    none,
    file_not_found, // the folder exists, the file does not
    path_not_found, // a folder on the way does not exist or is not a folder
    access_denied,  // permissions
    is_folder,      // a folder named as a file
    not_a_file,     // a FIFO, a device or anything else that is not a regular file
    too_many_open,  // descriptor limits
    io_fault,       // the device failed a read
    bad_name,       // empty or over-long name
    invalid_name,   // characters the file system cannot hold in a name (* ? < > | on Windows)
    link_loop,      // the symbolic links on the way go round in a loop
    other,
};

using platform_file = int64_t; // an open file of the platform; negative for none

struct file_system {
    // Opens a 0-terminated name (UTF-8) for reading, sharing it with other readers and writers.
    // Only regular files open: anything else is refused by its type before it is opened, and
    // opening never blocks. A negative result sets *fault.
    platform_file (*open_for_reading)(const char* name, file_fault* fault);
    // Reads up to count bytes at offset; returns the bytes read (0 at the end) or -1 with *fault.
    int64_t (*read_at)(platform_file file, int64_t offset, uint8_t* buffer, int64_t count,
                       file_fault* fault);
    // The file's length in bytes, or -1 with *fault.
    int64_t (*size)(platform_file file, file_fault* fault);
    void (*close)(platform_file file);
};

// The installed table (the operating system's own unless a test installed another).
const file_system& platform_files();

// The operating system's own table (posix/ or win32/).
const file_system& native_file_system();

// Installs a table for tests; null restores the operating system's own. The table must outlive
// its installation.
void set_file_system(const file_system* files);

} // namespace tervala
