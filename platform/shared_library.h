// Libraries loaded at run time and the open files they are handed, where the system has them
// (POSIX): the report loads libhdf5 only when it meets an HDF5 file, and checks that the file
// the library opened is the one it checked.
#pragma once

#include <cstdint>
#include <string>

namespace tervala {

// Loads the shared library `name` (a soname) with every symbol bound now and kept to itself;
// null with `why` when it cannot be loaded. It stays loaded until the process ends.
void* load_shared_library(const char* name, std::string& why);

// The address of `symbol` in a loaded library, or null.
void* shared_library_symbol(void* library, const char* symbol);

// Where an open file is: two descriptors with the same identity are the same file.
struct file_identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const file_identity&) const = default;
};
bool identity_of(std::int64_t descriptor, file_identity& identity);

// A name that opens exactly the file open as `descriptor` (not whatever its name leads to by
// now), where the system has one; else `name`.
std::string name_of_open_file(std::int64_t descriptor, const std::string& name);

} // namespace tervala
