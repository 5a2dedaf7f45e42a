// Written outputs and file identity on Windows: a new file beside the target moved into place,
// removed by a console control handler while it is being written; the volume and file index of a
// handle.
#include "platform/output_files.h"

#include <windows.h>

#include <atomic>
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

// The same file behind two handles.
bool same_identity(HANDLE first, HANDLE second) {
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    return GetFileInformationByHandle(first, &one) && GetFileInformationByHandle(second, &other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// The temporary file being written, for the console control handler: it removes the file (at
// the latest when the process's handles close) and lets the next handler end the process. The
// lock keeps the removal and the move into place apart.
SRWLOCK temporary_lock = SRWLOCK_INIT;
const wchar_t* temporary_name = nullptr; // under temporary_lock

BOOL WINAPI on_console_event(DWORD) {
    AcquireSRWLockExclusive(&temporary_lock);
    if (temporary_name != nullptr) DeleteFileW(temporary_name);
    temporary_name = nullptr;
    ReleaseSRWLockExclusive(&temporary_lock);
    return FALSE;
}

void publish_temporary(const wchar_t* name) {
    AcquireSRWLockExclusive(&temporary_lock);
    temporary_name = name;
    ReleaseSRWLockExclusive(&temporary_lock);
}

} // namespace

bool output_target(const std::string& name, std::string& target, std::string& reason) {
    const HANDLE file = open_to_identify(utf8_path(name));
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool disk = GetFileType(file) == FILE_TYPE_DISK;
        const bool known = GetFileInformationByHandle(file, &info);
        CloseHandle(file);
        if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            reason = "Is a directory"; // in the words of the other platforms
            return false;
        }
        if (!disk) {
            reason = "not a regular file";
            return false;
        }
    }
    target = name;
    return true;
}

bool is_standard_output(const std::string& name) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    const HANDLE file = open_to_identify(utf8_path(name));
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool same = same_identity(out, file);
    CloseHandle(file);
    return same;
}

bool same_file(const std::string& a, const std::string& b) {
    const HANDLE first = open_to_identify(utf8_path(a));
    const HANDLE second = open_to_identify(utf8_path(b));
    bool same = false;
    bool known = false;
    if (first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE) {
        known = true;
        same = same_identity(first, second);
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
    std::string checked;
    if (!output_target(name, checked, reason)) return false;
    const fs::path target = utf8_path(checked);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    // A new file beside the target under a name no other writer picks.
    HANDLE file = INVALID_HANDLE_VALUE;
    fs::path temporary;
    SetConsoleCtrlHandler(&on_console_event, TRUE);
    // At most 200 units of the target's name (not splitting a surrogate pair), so that a target of
    // the longest name a folder takes still has a temporary beside it.
    std::wstring stem = target.filename().wstring();
    if (stem.size() > 200) stem.resize(stem[199] >= 0xD800 && stem[199] <= 0xDBFF ? 199 : 200);
    for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = folder / (L"." + stem + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                              std::to_wstring(GetTickCount64() + attempt) + L".tmp");
        // Shared for deletion only: the control handler may remove it while it is open.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        reason = windows_reason(GetLastError());
        SetConsoleCtrlHandler(&on_console_event, FALSE);
        return false;
    }
    publish_temporary(temporary.c_str());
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
    AcquireSRWLockExclusive(&temporary_lock);
    if (ok && (temporary_name == nullptr ||
               !MoveFileExW(temporary.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
        ok = false;
        error = temporary_name == nullptr ? ERROR_OPERATION_ABORTED : GetLastError();
    }
    temporary_name = nullptr;
    ReleaseSRWLockExclusive(&temporary_lock);
    SetConsoleCtrlHandler(&on_console_event, FALSE);
    if (!ok) {
        reason = windows_reason(error);
        DeleteFileW(temporary.c_str());
    }
    return ok;
}

} // namespace tervala
