// Run-time libraries and open files' identities on POSIX systems.
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace tervala {

void* load_shared_library(const char* name, std::string& why) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        why = error != nullptr ? error : std::string(name) + " cannot be loaded";
    }
    return library;
}

void* shared_library_symbol(void* library, const char* symbol) {
    return dlsym(library, symbol);
}

bool identity_of(std::int64_t descriptor, file_identity& identity) {
    struct stat s {};
    if (descriptor < 0 || fstat(static_cast<int>(descriptor), &s) != 0) return false;
    identity.device = static_cast<std::uint64_t>(s.st_dev);
    identity.inode = static_cast<std::uint64_t>(s.st_ino);
    return true;
}

std::string name_of_open_file(std::int64_t descriptor, const std::string& name) {
    // Linux names every open descriptor; opening that name opens the very file, whatever has
    // been renamed or replaced since.
    const std::string own = "/proc/self/fd/" + std::to_string(descriptor);
    struct stat by_name {
    }, open{};
    if (stat(own.c_str(), &by_name) == 0 && fstat(static_cast<int>(descriptor), &open) == 0 &&
        by_name.st_dev == open.st_dev && by_name.st_ino == open.st_ino)
        return own;
    return name;
}

} // namespace tervala
