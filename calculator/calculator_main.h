// The G/T calculator: the program logic that the host runs on its program thread.
#pragma once

namespace tervala {

// The program logic's main routine. Entered by the program thread and again for each runtime
// error handed to its handler (the entry test then continues at the handler). Never returns: the
// program ends in end_program, exit_program or a parked thread.
void calculator_main();

} // namespace tervala
