// Written outputs and file identity on POSIX: a temporary file beside the target renamed into
// place, and device and inode numbers.
#include "platform/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tervala {

namespace fs = std::filesystem;

namespace {

std::string system_reason(int error) {
    return std::strerror(error);
}

// A path made absolute, with the links of its existing part resolved and dots removed.
fs::path resolved(const std::string& name) {
    std::error_code error;
    fs::path p = fs::weakly_canonical(fs::path(name), error);
    if (!error) return p;
    return fs::absolute(fs::path(name), error).lexically_normal();
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return resolved(a) == resolved(b);
}

bool write_file_atomically(const std::string& name, std::string_view text, std::string& reason) {
    // Through a link, the file it names is replaced, not the link.
    fs::path target(name);
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        fs::path followed = fs::canonical(target, error);
        if (!error) target = followed;
    }
    fs::path folder = target.parent_path();
    std::string pattern =
        (folder.empty() ? fs::path(".") : folder) / ("." + target.filename().string() + ".XXXXXX");
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        reason = system_reason(errno);
        return false;
    }
    struct stat info {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        // The umask can only be read by setting it; the tools have no other thread then.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = write_all(fd, text) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int write_error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        write_error = errno;
    }
    if (ok && ::rename(pattern.c_str(), target.c_str()) != 0) {
        ok = false;
        write_error = errno;
    }
    if (!ok) {
        reason = system_reason(write_error);
        ::unlink(pattern.c_str());
    }
    return ok;
}

} // namespace tervala
