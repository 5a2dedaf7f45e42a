// The asynchronous stops on Windows: arithmetic faults arrive as structured exceptions, seen
// first by a vectored handler; a request to terminate is a console control event.
#include "platform/signals.h"

#include <windows.h>

#include <atomic>

namespace tervala {

namespace {

std::atomic<signal_recorder> trap_recorder{nullptr};
std::atomic<signal_recorder> termination_recorder{nullptr};

bool is_arithmetic_fault(DWORD code) {
    switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS:
        return true;
    default:
        return false;
    }
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* info) {
    if (!is_arithmetic_fault(info->ExceptionRecord->ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;
    if (const signal_recorder record = trap_recorder.load()) record();
    for (;;)
        Sleep(INFINITE);
}

BOOL WINAPI on_console_event(DWORD event) {
    if (const signal_recorder record = termination_recorder.load()) record();
    // For a closed console, a log-off or a shut-down Windows ends the process as soon as this
    // returns: the wait gives the exit sequence its time (Windows allows about five seconds).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(5000);
    return TRUE;
}

} // namespace

void on_arithmetic_trap(signal_recorder record) {
    trap_recorder.store(record);
    static const bool installed = AddVectoredExceptionHandler(1, &on_exception) != nullptr;
    (void)installed;
}

void on_termination_request(signal_recorder record) {
    termination_recorder.store(record);
    SetConsoleCtrlHandler(&on_console_event, TRUE);
}

// Windows has no such signal: a write to a closed pipe fails by itself.
void fail_writes_to_closed_pipes() {}

} // namespace tervala
