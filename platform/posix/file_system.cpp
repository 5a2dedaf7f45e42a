// Table files on POSIX: read-only opens of regular files that never block.
#include "platform/file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tervala {

namespace {

// True when the folder that would hold `name` exists, which tells a missing file from a
// missing folder (both are ENOENT here).
bool parent_folder_exists(const char* name) {
    std::string_view path(name);
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    auto slash = path.rfind('/');
    std::string parent = slash == std::string_view::npos ? std::string(".")
                         : slash == 0                    ? std::string("/")
                                                         : std::string(path.substr(0, slash));
    struct stat info {};
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

file_fault open_fault(int error, const char* name) {
    switch (error) {
    case ENOENT:
        return parent_folder_exists(name) ? file_fault::file_not_found : file_fault::path_not_found;
    case ENOTDIR:
        return file_fault::path_not_found;
    case EACCES:
    case EPERM:
        return file_fault::access_denied;
    case EISDIR:
        return file_fault::is_folder;
    case ENXIO:
    case ENODEV:
        return file_fault::not_a_file;
    case EMFILE:
    case ENFILE:
        return file_fault::too_many_open;
    case EIO:
        return file_fault::io_fault;
    case ENAMETOOLONG:
        return file_fault::bad_name;
    case ELOOP:
        return file_fault::link_loop;
    default:
        return file_fault::other;
    }
}

file_fault read_fault(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return file_fault::access_denied;
    case EIO:
        return file_fault::io_fault;
    default:
        return file_fault::other;
    }
}

platform_file open_for_reading(const char* name, file_fault* fault) {
    if (name[0] == 0) {
        *fault = file_fault::bad_name;
        return -1;
    }
    // A FIFO or a device is refused by its type before any open: opening one may block or have
    // effects of its own, and reading one may never end.
    struct stat info {};
    if (stat(name, &info) != 0) {
        *fault = open_fault(errno, name);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *fault = S_ISDIR(info.st_mode) ? file_fault::is_folder : file_fault::not_a_file;
        return -1;
    }
    // O_NONBLOCK, in case the name was replaced by a FIFO since: opening one for reading would
    // wait for a writer. What was opened is checked again.
    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *fault = open_fault(errno, name);
        return -1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *fault = S_ISDIR(info.st_mode) ? file_fault::is_folder : file_fault::not_a_file;
        ::close(fd);
        return -1;
    }
    return fd;
}

int64_t read_at(platform_file file, int64_t offset, uint8_t* buffer, int64_t count,
                file_fault* fault) {
    ssize_t got;
    do {
        got = pread(static_cast<int>(file), buffer, static_cast<size_t>(count), offset);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        *fault = read_fault(errno);
        return -1;
    }
    return got;
}

int64_t size_of(platform_file file, file_fault* fault) {
    struct stat info {};
    if (fstat(static_cast<int>(file), &info) != 0) {
        *fault = read_fault(errno);
        return -1;
    }
    return info.st_size;
}

void close_file(platform_file file) {
    ::close(static_cast<int>(file));
}

} // namespace

const file_system& native_file_system() {
    static const file_system native{open_for_reading, read_at, size_of, close_file};
    return native;
}

} // namespace tervala
