// The headless test host: the runtime's state started without window or audio, a program logic
// on a program thread, the real display loop and event-timer loop on threads of their own, and
// the process exit replaced so that a test observes the exit code instead of dying.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "host/host_hooks.h"
#include "host/program_thread.h"
#include "host/runtime_init.h"

namespace tervala::test {

using namespace std::chrono_literals;

// Thrown on the thread that ends the process; the harness's thread wrappers catch it.
struct process_ended {
    int code;
};

// Polls cond every millisecond until it holds or timeout passes; returns its last value.
bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 5s);

class host_harness {
  public:
    // Resets the runtime's global state, runs the device-free start-up (no clock-second wait, no
    // folder change) with the subsystems' device-free hooks, replaced by those given here, and
    // starts logic with the event-timer and display loops.
    explicit host_harness(program_logic logic, const host_hooks_t& hooks = {});
    // Ends the run through a close request if it is still going, then collects the threads.
    ~host_harness();
    host_harness(const host_harness&) = delete;
    host_harness& operator=(const host_harness&) = delete;

    // The window's close button.
    void request_close();
    // The exit code, once the process would have ended; none before, or after timeout.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = 5s);
    bool exited() const;
    // True once the program thread is parked (bit 0 of threads_finished).
    bool program_parked() const;

  private:
    std::thread program_thread_;
    std::thread timer_thread_;
    std::thread display_thread_;
};

// Resets host_state, error_state, the hooks and the run's exit record.
void reset_runtime_state();

} // namespace tervala::test
