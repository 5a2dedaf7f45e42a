// Starting the runtime's long-lived threads, and the batch tool's joinable workers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tervala {

// Starts routine on a new detached thread with the default stack size and normal priority, named
// `name` (at most 15 characters; shown by ps and debuggers). False when no thread could be made.
bool start_thread(void (*routine)(), const char* name);

// A thread that its creator joins, on a stack of a size of its own: work that needs little stack
// then costs little address space, so that more workers fit under a memory limit.
class joinable_thread {
  public:
    joinable_thread() = default;
    ~joinable_thread() { join(); }
    joinable_thread(const joinable_thread&) = delete;
    joinable_thread& operator=(const joinable_thread&) = delete;

    // Runs routine(argument) on a new thread with a stack of at least `stack_bytes`; routine must
    // not throw. False, with the system's reason, when no thread could be made.
    bool start(void (*routine)(void*), void* argument, std::size_t stack_bytes, std::string& why);
    // Waits for the thread to end; nothing when none was started.
    void join();

    // What the new thread runs (the platform's entry calls it).
    void run() { routine_(argument_); }

  private:
    void (*routine_)(void*) = nullptr;
    void* argument_ = nullptr;
    std::uintptr_t handle_ = 0;
    void* stack_ = nullptr; // where the platform keeps the stack itself
    std::size_t stack_size_ = 0;
    bool running_ = false;
};

} // namespace tervala
