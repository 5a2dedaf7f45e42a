// Logics for the beep's real-program tests.
#include "host/host_state.h"
#include "host/program_thread.h"
#include "host/statement_event.h"
#include "platform/clock.h"
#include "services/beep.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

// One beep, then half a second for its tail to play out; then the program asks to end, so that
// the exit sequence closes the audio device.
void beep_once_logic() {
    beep();
    step_end(1);
    for (int i = 0; i < 50; ++i) {
        sleep_ms(10);
        step_end(2);
    }
    host_state.exit_requested.store(1);
    park_program_thread();
}

const test_logic_registration beep_once{"beep_once", &beep_once_logic};

} // namespace
} // namespace tervala::test
