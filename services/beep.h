#pragma once

namespace tervala {

// Queues a 783.99 Hz tone of 0.2 s on the tone stream and pauses the program thread for 0.25 s.
// The tone is queued even while an error is pending; the pause is then skipped.
void beep();

} // namespace tervala
