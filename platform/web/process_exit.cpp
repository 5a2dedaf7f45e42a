// Ending the module in a browser: the runtime's exit, which stops it and tells its page.
#include "platform/process_exit.h"

#include <cstdlib>

namespace tervala {

void end_process_now(int code) {
    std::_Exit(code);
}

} // namespace tervala
