/*
 * Routes the floating-point exception signal to critical error 11, whose box ends the process.
 */
#include "services/floating_point_signal.h"

#include <csignal>

#include "services/runtime_error.h"

namespace tervala {
namespace {

void on_floating_point_signal(int) {
    raise_error(11);
}

} // namespace

void install_floating_point_signal_handler() {
    std::signal(SIGFPE, &on_floating_point_signal);
}

} // namespace tervala
