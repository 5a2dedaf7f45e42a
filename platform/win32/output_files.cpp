// Written outputs and file identity on Windows: a new file beside the target moved into place, and
// the volume and file index of a handle.
#include "platform/output_files.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tervala {

namespace fs = std::filesystem;

namespace {

// A UTF-8 name as a path (Windows' paths hold UTF-16).
fs::path utf8_path(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::string windows_reason(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

// A handle on an existing file or folder that asks for no access to its contents.
HANDLE open_to_identify(const fs::path& name) {
    return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

bool same_file(const std::string& a, const std::string& b) {
    const HANDLE first = open_to_identify(utf8_path(a));
    const HANDLE second = open_to_identify(utf8_path(b));
    bool same = false;
    bool known = false;
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    if (first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE &&
        GetFileInformationByHandle(first, &one) && GetFileInformationByHandle(second, &other)) {
        known = true;
        same = one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
               one.nFileIndexHigh == other.nFileIndexHigh &&
               one.nFileIndexLow == other.nFileIndexLow;
    }
    if (first != INVALID_HANDLE_VALUE) CloseHandle(first);
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    if (known) return same;
    // Names are compared without regard to case, as Windows' file systems do.
    std::error_code error;
    const std::wstring x = fs::weakly_canonical(utf8_path(a), error).wstring();
    const std::wstring y = fs::weakly_canonical(utf8_path(b), error).wstring();
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                                static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

bool write_file_atomically(const std::string& name, std::string_view text, std::string& reason) {
    const fs::path target = utf8_path(name);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    // A new file beside the target under a name no other writer picks.
    HANDLE file = INVALID_HANDLE_VALUE;
    fs::path temporary;
    for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = folder / (L"." + target.filename().wstring() + L"." +
                              std::to_wstring(GetCurrentProcessId()) + L"." +
                              std::to_wstring(GetTickCount64() + attempt) + L".tmp");
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        reason = windows_reason(GetLastError());
        return false;
    }
    bool ok = true;
    DWORD error = ERROR_SUCCESS;
    while (ok && !text.empty()) {
        const DWORD wanted =
            text.size() > 0x4000'0000 ? DWORD{0x4000'0000} : static_cast<DWORD>(text.size());
        DWORD written = 0;
        ok = WriteFile(file, text.data(), wanted, &written, nullptr) && written > 0;
        if (!ok) error = GetLastError();
        text.remove_prefix(written);
    }
    if (ok && !FlushFileBuffers(file)) {
        ok = false;
        error = GetLastError();
    }
    CloseHandle(file);
    if (ok && !MoveFileExW(temporary.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = GetLastError();
    }
    if (!ok) {
        reason = windows_reason(error);
        DeleteFileW(temporary.c_str());
    }
    return ok;
}

} // namespace tervala
