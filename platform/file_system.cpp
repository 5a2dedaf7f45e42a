#include "platform/file_system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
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
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return file_fault::access_denied;
    case EWOULDBLOCK:
        return file_fault::sharing_violation;
    case EMFILE:
    case ENFILE:
        return file_fault::too_many_open;
    case EIO:
        return file_fault::io_fault;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return file_fault::device_unavailable;
    case ENAMETOOLONG:
        return file_fault::bad_name;
    default:
        return file_fault::other;
    }
}

file_fault transfer_fault(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return file_fault::access_denied;
    case EWOULDBLOCK:
        return file_fault::lock_violation;
    case EIO:
        return file_fault::io_fault;
    default:
        return file_fault::other;
    }
}

// Lock bits become an advisory whole-file lock among the openers that ask for one: an opener
// that denies others anything takes an exclusive lock, every other opener a shared one, and a
// conflict refuses the open. File systems without such locks open without them.
bool take_share_lock(int fd, const file_open_request& request) {
    int operation = (request.deny_read || request.deny_write) ? LOCK_EX : LOCK_SH;
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
    return true;
}

platform_file native_open(const char* name, const file_open_request& request, file_fault* fault) {
    if (name[0] == 0) {
        *fault = file_fault::bad_name;
        return -1;
    }
    int flags = O_CLOEXEC | O_NOCTTY;
    if (request.read && request.write) {
        flags |= O_RDWR;
    } else if (request.write) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    if (request.disposition == file_disposition::open_always) flags |= O_CREAT;
    int fd;
    do {
        fd = ::open(name, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *fault = open_fault(errno, name);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        *fault = file_fault::access_denied;
        return -1;
    }
    if (!take_share_lock(fd, request)) {
        ::close(fd);
        *fault = file_fault::sharing_violation;
        return -1;
    }
    // Emptied only once the lock is held, so a refused opener destroys nothing.
    if (request.disposition == file_disposition::truncate_existing && S_ISREG(info.st_mode) &&
        ftruncate(fd, 0) != 0) {
        *fault = open_fault(errno, name);
        ::close(fd);
        return -1;
    }
    return fd;
}

int64_t native_read_at(platform_file file, int64_t offset, uint8_t* buffer, int64_t count,
                       file_fault* fault) {
    ssize_t got;
    do {
        got = pread(static_cast<int>(file), buffer, static_cast<size_t>(count), offset);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        *fault = transfer_fault(errno);
        return -1;
    }
    return got;
}

int64_t native_size(platform_file file, file_fault* fault) {
    struct stat info {};
    if (fstat(static_cast<int>(file), &info) != 0) {
        *fault = transfer_fault(errno);
        return -1;
    }
    return info.st_size;
}

void native_close(platform_file file) {
    ::close(static_cast<int>(file));
}

const file_system native_files{native_open, native_read_at, native_size, native_close};
const file_system* installed_files = &native_files;

} // namespace

const file_system& platform_files() {
    return *installed_files;
}

const file_system& native_file_system() {
    return native_files;
}

void set_file_system(const file_system* files) {
    installed_files = files != nullptr ? files : &native_files;
}

} // namespace tervala
