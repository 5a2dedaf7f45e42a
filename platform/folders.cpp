// The folder rules that hold on every platform: the executable's folder and the installed layout.
#include "platform/folders.h"

#include <filesystem>
#include <system_error>

namespace tervala {

std::string folder_of_executable(std::string_view path) {
    for (std::size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        if (c == '\\' || c == '/') return std::string(path.substr(0, i));
        if (c == ':') return std::string(path.substr(0, i + 1));
    }
    return std::string(path);
}

bool is_installed_layout(const std::string& folder) {
    const std::filesystem::path bin(folder);
    if (bin.filename() != "bin") return false;
    std::error_code ignored;
    return std::filesystem::is_directory(bin.parent_path() / "share" / "tervala", ignored);
}

} // namespace tervala
