// Standard error's kind on POSIX.
#include "platform/standard_error.h"

#include <unistd.h>

namespace tervala {

bool standard_error_is_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

} // namespace tervala
