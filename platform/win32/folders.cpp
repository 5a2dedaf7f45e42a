// The executable's path and the current folder on Windows, in UTF-8.
#include "platform/folders.h"

#include <windows.h>

#include <vector>

#include "platform/win32/wide_text.h"

namespace tervala {

std::string executable_path() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A cut name fills the buffer exactly.
        if (n < buffer.size()) return win32::wide_to_utf8({buffer.data(), n});
        if (buffer.size() >= 32'768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> current_folder() {
    for (DWORD size = MAX_PATH;;) {
        std::vector<wchar_t> buffer(size);
        const DWORD n = GetCurrentDirectoryW(size, buffer.data());
        if (n == 0) return std::nullopt;
        if (n < size) return win32::wide_to_utf8({buffer.data(), n});
        size = n; // the size needed, with its terminating 0
    }
}

bool change_folder(const std::string& folder) {
    const std::optional<std::wstring> name = win32::utf8_to_wide(folder);
    return name && SetCurrentDirectoryW(name->c_str()) != 0;
}

} // namespace tervala
