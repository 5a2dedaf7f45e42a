// The executable's path and changing the current folder on POSIX.
#include "platform/folders.h"

#include <unistd.h>
#include <vector>

namespace tervala {

std::string executable_path() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) return {buffer.data(), std::size_t(n)};
        buffer.resize(buffer.size() * 2);
    }
}

bool change_folder(const std::string& folder) {
    return chdir(folder.c_str()) == 0;
}

} // namespace tervala
