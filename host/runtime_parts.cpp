#include "host/runtime_parts.h"

#include "host/host_hooks.h"

namespace tervala {

void install_core_parts() {
    // host_hooks.display_update, host_hooks.blink_tick: the screen presentation.
    // host_hooks.close_all_files: the sequential files.
}

} // namespace tervala
