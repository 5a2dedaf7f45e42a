// Detached, named threads and joinable workers on POSIX.
#include "platform/threads.h"

#include <limits.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// The sanitizers keep much of a thread's own state, and bigger frames, on its stack.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t sanitizer_stack_bytes = std::size_t{8} << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::size_t sanitizer_stack_bytes = std::size_t{8} << 20;
#else
constexpr std::size_t sanitizer_stack_bytes = 0;
#endif
#else
constexpr std::size_t sanitizer_stack_bytes = 0;
#endif

void* joinable_entry(void* thread) {
    static_cast<joinable_thread*>(thread)->run();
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

// The thread runs on a stack of its own mapping, with an inaccessible page below it: the C
// library would keep a stack it made for later threads, and the memory is to be free once the
// thread is joined.
bool joinable_thread::start(void (*routine)(void*), void* argument, std::size_t stack_bytes,
                            std::string& why) {
    if (running_) return false;
    routine_ = routine;
    argument_ = argument;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto least = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    std::size_t size = (stack_bytes < least ? least : stack_bytes) + sanitizer_stack_bytes;
    size = (size + page - 1) / page * page + page;
    void* stack =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
        why = std::strerror(errno);
        return false;
    }
    mprotect(stack, page, PROT_NONE);
    pthread_attr_t attributes;
    int result = pthread_attr_init(&attributes);
    if (result == 0) {
        result = pthread_attr_setstack(&attributes, static_cast<char*>(stack) + page, size - page);
        pthread_t thread;
        if (result == 0) result = pthread_create(&thread, &attributes, &joinable_entry, this);
        pthread_attr_destroy(&attributes);
        if (result == 0) {
            handle_ = static_cast<std::uintptr_t>(thread);
            stack_ = stack;
            stack_size_ = size;
            running_ = true;
            return true;
        }
    }
    munmap(stack, size);
    why = std::strerror(result);
    return false;
}

void joinable_thread::join() {
    if (!running_) return;
    pthread_join(static_cast<pthread_t>(handle_), nullptr);
    munmap(stack_, stack_size_);
    running_ = false;
}

} // namespace tervala
