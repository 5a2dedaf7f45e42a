// The page's engine runs on the one worker the page gives it and starts no threads of its own.
#include "platform/threads.h"

namespace tervala {

bool start_thread(void (*)(), const char*) {
    return false;
}

} // namespace tervala
