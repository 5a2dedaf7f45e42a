// Linked into the Windows programs: their standard streams as on Linux. Output and errors are in
// binary mode, so that a line ends in LF (tervala-report prints the same bytes on both), and the
// window program, which Windows starts without standard handles, writes its messages (--help,
// a start-up failure) to the command prompt it was started from, if any.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

bool has_handle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool prepare_standard_streams() {
    const bool output = has_handle(STD_OUTPUT_HANDLE);
    const bool errors = has_handle(STD_ERROR_HANDLE);
    if ((!output || !errors) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!output) std::freopen("CONOUT$", "w", stdout);
        if (!errors) std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}

[[maybe_unused]] const bool prepared = prepare_standard_streams();

} // namespace
