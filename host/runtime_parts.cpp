#include "host/runtime_parts.h"

#include "console/display_update.h"
#include "console/keyboard.h"
#include "console/window_state.h"
#include "host/host_hooks.h"

namespace tervala {

void install_core_parts() {
    host_hooks.display_update = &display_update;
    host_hooks.blink_tick = &blink_tick;
    set_full_screen_cycle_hook(&advance_fullscreen_cycle);
    // host_hooks.close_all_files: the sequential files.
}

} // namespace tervala
