/* Preloaded into tervala-report by the hostile-machine tests: memory pressure aimed at one size.
 * Allocations of TERVALA_FAIL_ALLOCATION bytes fail once libhdf5 has made its first one (the
 * per-thread state of the first thread that calls it); every other allocation is the C
 * library's. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

void* __libc_malloc(size_t size);

static size_t failing_size;
static int hdf5_started; /* libhdf5 has made its first allocation of that size */

__attribute__((constructor)) static void read_size(void) {
    const char* size = getenv("TERVALA_FAIL_ALLOCATION");
    if (size != NULL) failing_size = (size_t)strtoul(size, NULL, 10);
}

static int from_hdf5(const void* caller) {
    Dl_info info;
    return dladdr(caller, &info) != 0 && info.dli_fname != NULL &&
           strstr(info.dli_fname, "hdf5") != NULL;
}

void* malloc(size_t size) {
    if (failing_size != 0 && size == failing_size) {
        if (__atomic_load_n(&hdf5_started, __ATOMIC_SEQ_CST)) return NULL;
        if (from_hdf5(__builtin_return_address(0)))
            __atomic_store_n(&hdf5_started, 1, __ATOMIC_SEQ_CST);
    }
    return __libc_malloc(size);
}
