/* Preloaded into tervala-report by the hostile-output tests: when the program calls fsync, the
 * moment a written output is whole but not yet in place, it raises on itself the signal numbered
 * by TERVALA_SIGNAL_AT_FSYNC, as a user's Ctrl+C or a kill would arrive then. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

int fsync(int fd) {
    static int (*real_fsync)(int);
    if (real_fsync == NULL) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char* number = getenv("TERVALA_SIGNAL_AT_FSYNC");
    if (number != NULL) raise(atoi(number));
    return real_fsync(fd);
}
