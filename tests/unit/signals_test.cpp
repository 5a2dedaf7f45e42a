// The signal handlers only record: a trap's recorder is called and its thread held, a request to
// terminate is recorded and the program goes on. Each case runs in a child process of its own.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/signals.h"

using namespace tervala;

namespace {

int record_pipe[2] = {-1, -1};

void record() {
    const char byte = 'r';
    [[maybe_unused]] const ssize_t written = write(record_pipe[1], &byte, 1);
}

// Runs body in a child; true when the child wrote the record, and its wait status after `then`.
struct child_run {
    bool recorded = false;
    int status = 0;
};

template <typename Body, typename Then> child_run run_child(Body body, Then then) {
    EXPECT_EQ(pipe(record_pipe), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(record_pipe[0]);
        body();
        _exit(0);
    }
    close(record_pipe[1]);
    child_run run;
    char byte = 0;
    run.recorded = read(record_pipe[0], &byte, 1) == 1 && byte == 'r';
    close(record_pipe[0]);
    then(child);
    waitpid(child, &run.status, 0);
    return run;
}

TEST(signals, an_arithmetic_trap_is_recorded_and_its_thread_held) {
    const child_run run = run_child(
        [] {
            on_arithmetic_trap(&record);
            raise(SIGFPE);
            _exit(3); // not reached: the thread is held
        },
        [](pid_t child) {
            // Held, not ended: the child is still there to be killed.
            usleep(50'000);
            EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0);
            kill(child, SIGKILL);
        });
    EXPECT_TRUE(run.recorded);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL);
}

TEST(signals, requests_to_terminate_are_recorded_and_the_program_goes_on) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        const child_run run = run_child(
            [signal_number] {
                on_termination_request(&record);
                raise(signal_number);
                _exit(7); // the program goes on to its own end
            },
            [](pid_t) {});
        EXPECT_TRUE(run.recorded);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 7);
    }
}

} // namespace
#endif
