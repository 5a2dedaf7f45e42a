#pragma once

namespace tervala {

// Installs the handler of the floating-point exception signal: any such trap raises the
// critical error 11 ("Division by zero"), which ends the process. The program logic installs it
// again each time its main routine is entered.
void install_floating_point_signal_handler();

} // namespace tervala
