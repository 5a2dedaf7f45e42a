// A browser sends no signals: a WebAssembly trap reaches the page as an exception instead.
#include "platform/signals.h"

namespace tervala {

void on_arithmetic_trap(signal_recorder) {}

void on_termination_request(signal_recorder) {}

} // namespace tervala
