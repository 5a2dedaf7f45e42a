// Detached, named threads and joinable workers on Windows.
#include "platform/threads.h"

#include <windows.h>

#include <process.h>

#include <new>
#include <string>
#include <system_error>

#include "platform/win32/wide_text.h"

namespace tervala {
namespace {

// The routine and name travel to the new thread on the heap, since start_thread returns without
// waiting; thread_entry deletes the block, and start_thread deletes it only when no thread was
// made.
struct thread_start {
    void (*routine)();
    // Only the pointer is copied, and the new thread reads it after start_thread returns, so the
    // text must stay alive until then.
    const char* name;
};

// Thread names are a label for debuggers; SetThreadDescription is looked up at run time, since
// Windows before 10 (1607) lacks it.
void name_this_thread(const char* name) {
    using set_description = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    const auto set = reinterpret_cast<set_description>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetThreadDescription")));
    // display_text always yields some text, so a name that is not UTF-8 still gets a label; the
    // result of the call is ignored, as a missing name does not stop the thread.
    if (set != nullptr) set(GetCurrentThread(), win32::display_text(name).c_str());
}

unsigned __stdcall thread_entry(void* argument) {
    // Copied out first, so that the fields are still readable after the block is freed.
    const thread_start start = *static_cast<thread_start*>(argument);
    delete static_cast<thread_start*>(argument);
    name_this_thread(start.name);
    start.routine();
    return 0;
}

// The argument is the joinable_thread itself, so the object must stay at its address until join
// returns.
unsigned __stdcall joinable_entry(void* thread) {
    static_cast<joinable_thread*>(thread)->run();
    return 0;
}

} // namespace

bool start_thread(void (*routine)(), const char* name) {
    auto* start = new (std::nothrow) thread_start{routine, name};
    if (start == nullptr) return false;
    // _beginthreadex rather than CreateThread: the C runtime sets up its per-thread state.
    const uintptr_t handle = _beginthreadex(nullptr, 0, &thread_entry, start, 0, nullptr);
    if (handle == 0) {
        delete start;
        return false;
    }
    CloseHandle(reinterpret_cast<HANDLE>(handle)); // detached: nobody joins it
    return true;
}

bool joinable_thread::start(void (*routine)(void*), void* argument, std::size_t stack_bytes,
                            std::string& why) {
    // A second start before join is refused, and why is left untouched.
    if (running_) return false;
    routine_ = routine;
    argument_ = argument;
    const uintptr_t handle =
        _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), &joinable_entry, this,
                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) {
        why = std::system_category().message(static_cast<int>(GetLastError()));
        return false;
    }
    handle_ = handle;
    running_ = true;
    return true;
}

void joinable_thread::join() {
    if (!running_) return;
    const HANDLE thread = reinterpret_cast<HANDLE>(handle_);
    // Waits without a time limit; clearing running_ afterwards lets the same object start again.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    running_ = false;
}

} // namespace tervala
