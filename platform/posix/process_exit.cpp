// Ending the process on POSIX.
#include "platform/process_exit.h"

#include <unistd.h>

namespace tervala {

void end_process_now(int code) {
    _exit(code);
}

} // namespace tervala
