// Table files on Windows: read-only opens of files on disk, shared with other readers and
// writers, under UTF-8 names.
#include "platform/file_system.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/wide_text.h"

namespace tervala {

namespace {

file_fault open_fault(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return file_fault::file_not_found;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return file_fault::path_not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return file_fault::access_denied;
    case ERROR_TOO_MANY_OPEN_FILES:
        return file_fault::too_many_open;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return file_fault::io_fault;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return file_fault::invalid_name;
    case ERROR_FILENAME_EXCED_RANGE:
        return file_fault::bad_name;
    case ERROR_CANT_RESOLVE_FILENAME:
        return file_fault::link_loop;
    default:
        return file_fault::other;
    }
}

file_fault read_fault(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
        return file_fault::access_denied;
    default:
        return file_fault::io_fault;
    }
}

// The name as CreateFileW takes it: a full path of MAX_PATH or more gets the \\?\ prefix, which
// lifts the length limit (the prefix needs the full path with backslashes and nothing to
// resolve, which GetFullPathNameW gives).
std::wstring long_name_form(const std::wstring& name) {
    if (name.size() < MAX_PATH) return name;
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) return name;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) return name;
    full.resize(n);
    if (full.starts_with(L"\\\\?\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Whether a folder or file name on the way is longer than Windows' file systems allow (255
// UTF-16 units), or the path longer than any Windows call takes: such a name is bad whatever the
// file system would answer.
bool name_too_long(const std::wstring& name) {
    if (name.size() >= 32'767) return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of(L"\\/", start);
        const std::size_t length = (end == std::wstring::npos ? name.size() : end) - start;
        if (length > 255) return true;
        if (end == std::wstring::npos) return false;
        start = end + 1;
    }
}

HANDLE handle_of(platform_file file) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file));
}

platform_file open_for_reading(const char* name, file_fault* fault) {
    if (name[0] == 0) {
        *fault = file_fault::bad_name;
        return -1;
    }
    // Bytes that are not UTF-8 name no file that Windows can hold.
    const std::optional<std::wstring> wide = win32::utf8_to_wide(name);
    if (!wide) {
        *fault = file_fault::file_not_found;
        return -1;
    }
    if (name_too_long(*wide)) {
        *fault = file_fault::bad_name;
        return -1;
    }
    // Another program may have the table open for writing (an editor, the solver writing it);
    // it may also replace or delete it while it is read.
    const HANDLE handle =
        CreateFileW(long_name_form(*wide).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(long_name_form(*wide).c_str());
        *fault = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                     ? file_fault::is_folder
                     : open_fault(error);
        return -1;
    }
    // Only files on disk: a console, a pipe or a serial port could block a read.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        *fault = file_fault::not_a_file;
        return -1;
    }
    return static_cast<platform_file>(reinterpret_cast<intptr_t>(handle));
}

int64_t read_at(platform_file file, int64_t offset, uint8_t* buffer, int64_t count,
                file_fault* fault) {
    // One ReadFile moves at most 4 GiB - 1; a shorter count is a valid partial read.
    const DWORD wanted = count > 0x7FFF'FFFF ? DWORD{0x7FFF'FFFF} : static_cast<DWORD>(count);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFF'FFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD got = 0;
    if (!ReadFile(handle_of(file), buffer, wanted, &got, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        *fault = read_fault(error);
        return -1;
    }
    return got;
}

int64_t size_of(platform_file file, file_fault* fault) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_of(file), &size)) {
        *fault = read_fault(GetLastError());
        return -1;
    }
    return size.QuadPart;
}

void close_file(platform_file file) {
    CloseHandle(handle_of(file));
}

} // namespace

const file_system& native_file_system() {
    static const file_system native{open_for_reading, read_at, size_of, close_file};
    return native;
}

} // namespace tervala
