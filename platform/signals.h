// The asynchronous ways the operating system can stop the program: an arithmetic trap and a
// request to terminate. The handlers only record; the threads of the runtime act on the record.
#pragma once

namespace tervala {

using signal_recorder = void (*)(); // must be async-signal-safe: lock-free atomic stores only

// On an arithmetic trap (SIGFPE): calls record, then holds the faulting thread for good, since
// resuming it would repeat the faulting instruction.
void on_arithmetic_trap(signal_recorder record);

// On a request to terminate (SIGTERM, SIGINT, SIGHUP): calls record and lets the program go on.
void on_termination_request(signal_recorder record);

} // namespace tervala
