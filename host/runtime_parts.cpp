#include "host/runtime_parts.h"

#include "console/display_update.h"
#include "host/host_hooks.h"
#include "services/sequential_file.h"

namespace tervala {

void install_core_parts() {
    host_hooks.display_update = &display_update;
    host_hooks.blink_tick = &blink_tick;
    // Alt+Enter: the key intake calls advance_fullscreen_cycle itself.
    host_hooks.close_all_files = &close_all_files;
}

} // namespace tervala
