// Logics for the beep's real-program tests.
#include "core/statement_event.h"
#include "host/program_end.h"
#include "platform/clock.h"
#include "services/tone.h"
#include "services/tone_stream.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

// Serves the statement event until every tone queued has been played by the device.
void until_played_out(runtime& rt) {
    while (!rt.tones.played_out()) {
        sleep_ms(10);
        step_end(2);
    }
}

// One beep, then a quarter second of silence; then the program ends, so that the exit sequence
// closes the sound device. The silence is a tone of no volume, and each waits until the device
// has played it: on a loaded machine the tone may start late, and the recording still holds it
// whole with the silence behind it.
void beep_once_logic(runtime& rt, const std::vector<std::string>&) {
    beep(rt.tones);
    step_end(1);
    until_played_out(rt);
    rt.tones.queue_tone(make_tone(440, 0.25, 0.0));
    until_played_out(rt);
    exit_program();
}

const test_logic_registration beep_once{"beep_once", &beep_once_logic};

} // namespace
} // namespace tervala::test
