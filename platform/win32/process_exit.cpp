// Ending the process on Windows.
#include "platform/process_exit.h"

#include <windows.h>

namespace tervala {

void end_process_now(int code) {
    // TerminateProcess, not ExitProcess: the other threads may be anywhere, inside the GL driver
    // or the sound driver among them, and detaching libraries under them could hang.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    for (;;)
        Sleep(INFINITE);
}

} // namespace tervala
