// The narrow interface through which the runtime's files reach the operating system. The runtime
// calls only these functions, through the installed table; tests install a table of their own to
// provoke failures that are hard to get for real (an access refusal while running as root, a
// failing read).
#pragma once

#include <cstdint>

namespace tervala {

// Why a platform file call failed.
enum class file_fault : uint8_t {
    none,
    file_not_found,     // the folder exists, the file does not
    path_not_found,     // a folder on the way does not exist or is not a folder
    access_denied,      // permissions, a read-only medium, or a folder named as a file
    sharing_violation,  // another opener's lock refuses this one
    lock_violation,     // a read or write met a locked region
    too_many_open,      // descriptor limits
    io_fault,           // the device failed a read or write
    device_unavailable, // no such device, or it is not ready
    bad_name,           // empty or over-long name
    other,
};

enum class file_disposition : uint8_t {
    open_existing,     // fail when the file does not exist
    open_always,       // create the file when it does not exist
    truncate_existing, // fail when it does not exist, otherwise empty it
};

struct file_open_request {
    bool read = false;       // read access
    bool write = false;      // write access
    bool deny_read = false;  // other openers may not read
    bool deny_write = false; // other openers may not write
    file_disposition disposition = file_disposition::open_existing;
};

using platform_file = int64_t; // an open file of the platform; negative for none

struct file_system {
    // Opens a 0-terminated name in the platform's own form; a negative result sets *fault.
    platform_file (*open)(const char* name, const file_open_request& request, file_fault* fault);
    // Reads up to count bytes at offset; returns the bytes read (0 at the end) or -1 with *fault.
    int64_t (*read_at)(platform_file file, int64_t offset, uint8_t* buffer, int64_t count,
                       file_fault* fault);
    // The file's length in bytes, or -1 with *fault.
    int64_t (*size)(platform_file file, file_fault* fault);
    void (*close)(platform_file file);
};

// The installed table (the native one unless a test installed another).
const file_system& platform_files();

// The operating system's own files.
const file_system& native_file_system();

// Installs a table; null restores the native one. The table must outlive its installation.
void set_file_system(const file_system* files);

} // namespace tervala
