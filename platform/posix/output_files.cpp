// Written outputs and file identity on POSIX: a temporary file beside the target renamed into
// place, removed by the handlers of the termination signals while it is being written; device and
// inode numbers.
#include "platform/output_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tervala {

namespace fs = std::filesystem;

namespace {

constexpr int most_links = 40; // as the kernel follows at most

std::string system_reason(int error) {
    return std::strerror(error);
}

// A name with the links of its last part followed one by one, so that a link to a file still to
// be made leads to that file's name; its folder made absolute with its own links resolved and
// dots removed. False when the links go round in a loop.
bool followed(const std::string& name, fs::path& place) {
    std::error_code error;
    fs::path p = fs::absolute(fs::path(name), error);
    if (error) p = fs::path(name);
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(p.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (hops == most_links) return false;
        const fs::path link = fs::read_symlink(p, error);
        if (error) break;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    const fs::path file = p.filename();
    if (file.empty() || file == "." || file == "..") {
        place = fs::weakly_canonical(p, error);
        if (error) place = p.lexically_normal();
        return true;
    }
    fs::path folder = fs::weakly_canonical(p.parent_path(), error);
    if (error) folder = p.parent_path().lexically_normal();
    place = folder / file;
    return true;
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

// The temporary file being written, for the handlers of the termination signals: they remove it
// and then let the signal take its course as before.
constexpr int stop_signals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<const char*> temporary_name{nullptr};
struct sigaction earlier_actions[std::size(stop_signals)];

static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void on_stop_signal(int signal_number) {
    const int saved_errno = errno;
    if (const char* name = temporary_name.exchange(nullptr)) ::unlink(name);
    for (std::size_t k = 0; k < std::size(stop_signals); ++k)
        if (stop_signals[k] == signal_number)
            ::sigaction(signal_number, &earlier_actions[k], nullptr);
    // Blocked until this handler returns; then the earlier action has it (by default, the end).
    ::raise(signal_number);
    errno = saved_errno;
}

// The termination signals held back on this thread while it exists.
class stop_signals_held {
  public:
    stop_signals_held() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : stop_signals)
            sigaddset(&set, s);
        ::pthread_sigmask(SIG_BLOCK, &set, &before_);
    }
    ~stop_signals_held() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    stop_signals_held(const stop_signals_held&) = delete;
    stop_signals_held& operator=(const stop_signals_held&) = delete;

  private:
    sigset_t before_;
};

// While it exists, a termination signal removes the temporary file named by publish() first. A
// signal that is ignored stays ignored.
class temporary_guard {
  public:
    temporary_guard() {
        for (std::size_t k = 0; k < std::size(stop_signals); ++k) {
            struct sigaction current {};
            ::sigaction(stop_signals[k], nullptr, &current);
            if (current.sa_handler == SIG_IGN) continue;
            earlier_actions[k] = current;
            struct sigaction action {};
            action.sa_handler = &on_stop_signal;
            sigemptyset(&action.sa_mask);
            ::sigaction(stop_signals[k], &action, nullptr);
            installed_[k] = true;
        }
    }
    ~temporary_guard() {
        temporary_name.store(nullptr);
        for (std::size_t k = 0; k < std::size(stop_signals); ++k)
            if (installed_[k]) ::sigaction(stop_signals[k], &earlier_actions[k], nullptr);
    }
    temporary_guard(const temporary_guard&) = delete;
    temporary_guard& operator=(const temporary_guard&) = delete;

    // `name` must stay valid until withdraw() or the guard's end.
    void publish(const char* name) { temporary_name.store(name); }
    void withdraw() { temporary_name.store(nullptr); }

  private:
    bool installed_[std::size(stop_signals)] = {};
};

} // namespace

bool output_target(const std::string& name, std::string& target, std::string& reason) {
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            reason = system_reason(EISDIR);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            reason = "not a regular file";
            return false;
        }
    } else if (errno == ELOOP) {
        reason = system_reason(ELOOP);
        return false;
    }
    fs::path place;
    if (!followed(name, place)) {
        reason = system_reason(ELOOP);
        return false;
    }
    target = place.string();
    return true;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    fs::path x, y;
    return followed(a, x) && followed(b, y) && x == y;
}

bool is_standard_output(const std::string& name) {
    struct stat out {
    }, file{};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(name.c_str(), &file) == 0 &&
           out.st_dev == file.st_dev && out.st_ino == file.st_ino;
}

bool write_file_atomically(const std::string& name, std::string_view text, std::string& reason) {
    std::string target;
    if (!output_target(name, target, reason)) return false;
    const fs::path place(target);
    // The temporary name keeps at most 200 bytes of the target's (cut before a UTF-8 character),
    // so that a target of the longest name a folder takes still has a temporary beside it.
    std::string stem = place.filename().string();
    if (stem.size() > 200) {
        std::size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.resize(cut);
    }
    std::string pattern = (place.parent_path() / ("." + stem + ".XXXXXX")).string();
    temporary_guard guard;
    int fd = -1;
    {
        // The file and its publication for the handlers come together.
        const stop_signals_held held;
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) guard.publish(pattern.c_str());
    }
    if (fd < 0) {
        reason = system_reason(errno);
        return false;
    }
    struct stat info {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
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
    if (ok) {
        const stop_signals_held held;
        if (::rename(pattern.c_str(), target.c_str()) == 0) {
            guard.withdraw();
        } else {
            ok = false;
            write_error = errno;
        }
    }
    if (!ok) {
        reason = system_reason(write_error);
        const stop_signals_held held;
        guard.withdraw();
        ::unlink(pattern.c_str());
    }
    return ok;
}

} // namespace tervala
