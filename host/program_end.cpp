// The program's own ends.
#include "host/program_end.h"

#include "core/host_state.h"
#include "core/statement_event.h"
#include "platform/clock.h"

namespace tervala {

void end_program(runtime& rt) {
    rt.file.close_at_end();
    text_page& page = rt.con.page;
    // A print region of the bottom row alone: the empty line scrolls only that row away.
    page.set_print_region(page_rows, page_rows);
    page.place_cursor(page_rows, 1);
    page.print_text({}, true);
    page.print_text("Press any key to continue", false);
    while (rt.con.keys.read_key())
        sleep_ms(0);
    do {
        rt.con.keys.wait_for_key(key_wait_limit);
        park_if_stopping();
    } while (!rt.con.keys.read_key());
    exit_program();
}

void exit_program() {
    host_state.exit_requested.store(true);
    host_state.display_wake.notify();
    park_program_thread();
}

} // namespace tervala
