// Ending the process on Windows, with a seam for the headless test host.
#include "platform/process_exit.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace tervala {
namespace {

std::atomic<process_exit_handler> exit_handler{nullptr};

} // namespace

void set_process_exit_handler(process_exit_handler handler) {
    exit_handler.store(handler);
}

void process_exit(int code) {
    std::fflush(nullptr);
    if (const process_exit_handler handler = exit_handler.load()) handler(code);
    // TerminateProcess, not ExitProcess: the other threads may be anywhere, inside the GL driver
    // or the sound driver among them, and detaching libraries under them could hang.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    for (;;)
        Sleep(INFINITE);
}

} // namespace tervala
