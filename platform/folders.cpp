// The folder part of an executable's path, the same on every platform.
#include "platform/folders.h"

namespace tervala {

std::string folder_of_executable(std::string_view path) {
    for (std::size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        if (c == '\\' || c == '/') return std::string(path.substr(0, i));
        if (c == ':') return std::string(path.substr(0, i + 1));
    }
    return std::string(path);
}

} // namespace tervala
