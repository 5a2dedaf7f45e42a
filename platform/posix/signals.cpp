// Signal handlers on POSIX that only record and, for a trap, hold the faulting thread.
#include "platform/signals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace tervala {

namespace {

// Lock-free atomics, so a handler can read the recorder that the installing thread stored.
std::atomic<signal_recorder> trap_recorder{nullptr};
std::atomic<signal_recorder> termination_recorder{nullptr};

static_assert(std::atomic<signal_recorder>::is_always_lock_free);

// Never returns; pause() comes back after any other handled signal, so the loop keeps the thread
// held instead of rerunning the faulting instruction.
extern "C" void on_trap_signal(int) {
    if (const signal_recorder record = trap_recorder.load()) record();
    for (;;)
        pause();
}

// Returns after recording, so the interrupted code resumes.
extern "C" void on_termination_signal(int) {
    if (const signal_recorder record = termination_recorder.load()) record();
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR; the empty mask adds no
    // blocked signals beyond the handled one.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

} // namespace

void on_arithmetic_trap(signal_recorder record) {
    // Stored before installing, so a signal arriving right after installation already finds the
    // recorder.
    trap_recorder.store(record);
    install(SIGFPE, &on_trap_signal);
}

void on_termination_request(signal_recorder record) {
    termination_recorder.store(record);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
        install(signal_number, &on_termination_signal);
}

void fail_writes_to_closed_pipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace tervala
