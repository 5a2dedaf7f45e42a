// Time as the runtime sees it: a monotonic millisecond counter that starts with the process, and
// the sleep every wait is built from.
#pragma once

#include <cstdint>

namespace tervala {

// Milliseconds since the process started; monotonic, unaffected by changes of the wall clock.
int64_t clock_ms();

// Sleeps the calling thread for ms milliseconds; 0 gives up the rest of the time slice.
void sleep_ms(uint32_t ms);

} // namespace tervala
