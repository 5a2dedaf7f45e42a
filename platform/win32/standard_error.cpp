// Standard error's kind on Windows: a console is a character device. The window program started
// from Explorer has no standard error at all; started from a command prompt, its standard error
// is that console (platform/win32/programs/standard_streams.cpp).
#include "platform/standard_error.h"

#include <io.h>

#include <cstdio>

namespace tervala {

bool standard_error_is_terminal() {
    const int descriptor = _fileno(stderr);
    return descriptor >= 0 && _isatty(descriptor) != 0;
}

} // namespace tervala
