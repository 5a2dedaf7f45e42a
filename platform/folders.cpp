// The executable's path and folder, the installed-layout rule, and the current folder on POSIX.
#include "platform/folders.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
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

std::optional<std::string> current_folder() {
    std::vector<char> buffer(256);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

bool change_folder(const std::string& folder) {
    return chdir(folder.c_str()) == 0;
}

} // namespace tervala
