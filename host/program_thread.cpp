// The program thread's routine.
#include "host/program_thread.h"

#include "core/statement_event.h"

namespace tervala {

void run_program_logic(program_logic& logic, runtime& rt) {
    for (;;) {
        // A handler_reentry thrown from main starts it again from the top. Only a normal return
        // leaves the loop and parks the thread.
        try {
            logic.main(rt);
            break;
        } catch (const handler_reentry&) {
        }
    }
    park_program_thread();
}

} // namespace tervala
