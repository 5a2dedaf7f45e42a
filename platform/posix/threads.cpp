// Detached, named threads on POSIX.
#include "platform/threads.h"

#include <pthread.h>

#include <new>

namespace tervala {
namespace {

struct thread_start {
    void (*routine)();
    const char* name;
};

void* thread_entry(void* argument) {
    const thread_start start = *static_cast<thread_start*>(argument);
    delete static_cast<thread_start*>(argument);
    // Named from inside: a detached thread's handle may be gone by the time its creator looks.
    pthread_setname_np(pthread_self(), start.name); // only a label; a refused name changes nothing
    start.routine();
    return nullptr;
}

} // namespace

bool start_thread(void (*routine)(), const char* name) {
    auto* start = new (std::nothrow) thread_start{routine, name};
    if (start == nullptr) return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete start;
        return false;
    }
    // Normal priority: the default scheduling policy, inherited from the creating thread.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, &thread_entry, start);
    pthread_attr_destroy(&attributes);
    if (result != 0) delete start;
    return result == 0;
}

} // namespace tervala
