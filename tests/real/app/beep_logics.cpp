// Logics for the beep's real-program tests.
#include "core/statement_event.h"
#include "host/program_end.h"
#include "platform/clock.h"
#include "services/tone_stream.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

// One beep, then half a second for its tail to play out; then the program ends, so that the exit
// sequence closes the sound device.
void beep_once_logic(runtime& rt, const std::vector<std::string>&) {
    beep(rt.tones);
    step_end(1);
    for (int i = 0; i < 50; ++i) {
        sleep_ms(10);
        step_end(2);
    }
    exit_program();
}

const test_logic_registration beep_once{"beep_once", &beep_once_logic};

} // namespace
} // namespace tervala::test
