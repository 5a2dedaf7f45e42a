// Files of the batch tools on Windows: the same promises as report_files.cpp makes on POSIX,
// through the platform's table files for reading and Windows' own calls for writing.
#ifdef _WIN32
#include "report/report_files.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"

namespace tervala {

namespace fs = std::filesystem;

namespace {

// The reasons read as on Linux, where the C library's texts agree.
std::string fault_reason(file_fault fault) {
    switch (fault) {
    case file_fault::file_not_found:
    case file_fault::path_not_found:
        return std::strerror(ENOENT);
    case file_fault::access_denied:
        return std::strerror(EACCES);
    case file_fault::not_a_file:
        return "not a regular file";
    case file_fault::too_many_open:
        return std::strerror(EMFILE);
    case file_fault::bad_name:
        return std::strerror(ENAMETOOLONG);
    default:
        return std::strerror(EIO);
    }
}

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

read_outcome read_table_file(const std::string& name, std::string& bytes, std::string& reason) {
    bytes.clear();
    // A folder is told apart first, as on Linux.
    std::error_code error;
    if (fs::is_directory(utf8_path(name), error)) {
        reason = std::strerror(EISDIR);
        return read_outcome::cannot_open;
    }
    // The platform's opens take regular files only and never block.
    const file_system& files = platform_files();
    file_fault fault = file_fault::none;
    const platform_file file = files.open_for_reading(name.c_str(), &fault);
    if (file < 0) {
        reason = fault_reason(fault);
        return read_outcome::cannot_open;
    }
    read_outcome outcome = read_outcome::ok;
    const int64_t size = files.size(file, &fault);
    if (size < 0) {
        reason = fault_reason(fault);
        outcome = read_outcome::cannot_open;
    } else if (size > max_table_file_bytes) {
        reason = std::to_string(size) + " bytes; at most " +
                 std::to_string(max_table_file_bytes >> 20) + " MiB";
        outcome = read_outcome::too_large;
    } else {
        // Exactly the length found: a file that grows meanwhile is read as it was.
        bytes.resize(static_cast<std::size_t>(size));
        int64_t got = 0;
        while (got < size) {
            const int64_t n = files.read_at(
                file, got, reinterpret_cast<uint8_t*>(bytes.data()) + got, size - got, &fault);
            if (n < 0) {
                reason = fault_reason(fault);
                outcome = read_outcome::cannot_open;
                break;
            }
            if (n == 0) break; // shrunk meanwhile
            got += n;
        }
        bytes.resize(outcome == read_outcome::ok ? static_cast<std::size_t>(got) : 0);
    }
    files.close(file);
    return outcome;
}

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
#endif
