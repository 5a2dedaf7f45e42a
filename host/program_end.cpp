#include "host/program_end.h"

#include "console/keyboard.h"
#include "console/print_text.h"
#include "console/screen_image.h"
#include "host/host_hooks.h"
#include "host/host_state.h"
#include "host/program_thread.h"
#include "platform/clock.h"
#include "text/rt_string.h"

namespace tervala {

namespace {

// Takes one key off the ring; true when there was one.
bool take_key() {
    rt_string* key = read_key();
    const bool got = key->length != 0;
    string_free(key);
    return got;
}

} // namespace

void end_program() {
    if (host_hooks.close_all_files != nullptr) host_hooks.close_all_files();
    write_page = display_page.load();
    screen_image& page = *write_page;
    // A print region of the bottom row alone: the empty line scrolls only that row away.
    page.top_row = static_cast<int16_t>(page.height);
    page.bottom_row = static_cast<int16_t>(page.height);
    page.cursor_col.store(1);
    page.cursor_row.store(static_cast<int16_t>(page.height));
    page.pending_wrap.store(0);
    print_bytes({}, true);
    print_bytes("Press any key to continue", false);
    while (take_key())
        sleep_ms(0);
    host_state.auto_display.store(1);
    do {
        sleep_ms(100);
        if (host_state.stop_now.load() != 0) park_program_thread();
    } while (!take_key());
    exit_program();
}

void exit_program() {
    host_state.exit_requested.store(1);
    park_program_thread();
}

} // namespace tervala
