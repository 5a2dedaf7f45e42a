#include "platform/threads.h"

#include <pthread.h>

namespace tervala {
namespace {

void* thread_entry(void* routine) {
    reinterpret_cast<void (*)()>(routine)();
    return nullptr;
}

} // namespace

bool start_thread(void (*routine)()) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    // Normal priority: the default scheduling policy, inherited from the creating thread.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int result =
        pthread_create(&thread, &attributes, &thread_entry, reinterpret_cast<void*>(routine));
    pthread_attr_destroy(&attributes);
    return result == 0;
}

} // namespace tervala
