// The asynchronous ways the operating system can stop the program: an arithmetic trap, a request
// to terminate and a write to a closed pipe. The handlers only record; the threads of the runtime
// act on the record.
#pragma once

namespace tervala {

using signal_recorder = void (*)(); // must be async-signal-safe: lock-free atomic stores only

// On an arithmetic trap (SIGFPE): calls record, then holds the faulting thread for good, since
// resuming it would repeat the faulting instruction.
void on_arithmetic_trap(signal_recorder record);

// On a request to terminate (SIGTERM, SIGINT, SIGHUP): calls record and lets the program go on.
void on_termination_request(signal_recorder record);

// A write to a pipe or socket whose reader has gone fails (EPIPE) instead of ending the process
// (SIGPIPE), so that the writer can say so and finish its other outputs.
void fail_writes_to_closed_pipes();

} // namespace tervala
