/* Preloaded by the progress test: the first read at an offset in the process waits three
   seconds, so that a run of small tables outlasts the second after which tervala-report shows
   its progress, without the program knowing it is tested. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static atomic_int first = 1;

static void wait_once(void) {
    if (atomic_exchange(&first, 0)) {
        struct timespec pause = {3, 0};
        while (nanosleep(&pause, &pause) != 0) {
        }
    }
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, void*, size_t, off_t);
    if (!real) real = (ssize_t (*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
    wait_once();
    return real(fd, buffer, count, offset);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, void*, size_t, off_t);
    if (!real) real = (ssize_t (*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    wait_once();
    return real(fd, buffer, count, offset);
}
