/*
 * Runs sound housekeeping, queues the tone, then waits 0.05 s past its end.
 */
#include "services/beep.h"

#include "console/delay_seconds.h"
#include "services/sound_stream.h"
#include "services/tone.h"

namespace tervala {

void beep() {
    sound_housekeeping();
    queue_tone(make_tone(783.99, 0.2, 1.0));
    delay_seconds(0.25);
}

} // namespace tervala
