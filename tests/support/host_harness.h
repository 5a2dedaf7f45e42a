// The headless test host: a fresh runtime without window or sound device, a program logic on a
// program thread, the real display loop on a thread of its own, and the process exit replaced so
// that a test observes the exit code instead of dying. One harness at a time: the threads share
// the process-wide host_state.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "host/runtime.h"
#include "platform/audio_output.h"

namespace tervala::test {

using namespace std::chrono_literals;

// Thrown on the thread that ends the process; the harness's thread wrappers catch it.
struct process_ended {
    int code;
};

// Polls cond every millisecond until it holds or timeout passes; returns its last value.
bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 5s);

// A program logic made of a function, for tests that need a few steps of their own.
class function_logic final : public program_logic {
  public:
    explicit function_logic(std::function<void(runtime&)> body) : body_(std::move(body)) {}
    void main(runtime& rt) override { body_(rt); }

  private:
    std::function<void(runtime&)> body_;
};

struct harness_options {
    // Timed pauses of the program logic run on a clock that jumps ahead by every sleep, so a
    // 2-second pause costs no real time; the order of events stays that of a real run.
    bool instant_delays = true;
    // The sound device; a silent one when none is given.
    std::unique_ptr<audio_output> audio;
};

class host_harness {
  public:
    // Resets host_state and the error state, makes a fresh runtime and starts logic on the
    // program thread and the display loop beside it.
    explicit host_harness(program_logic& logic, harness_options options = {});
    // Ends the run through a close request if it is still going, then collects the threads.
    ~host_harness();
    host_harness(const host_harness&) = delete;
    host_harness& operator=(const host_harness&) = delete;

    runtime& rt() { return *runtime_; }
    const runtime& rt() const { return *runtime_; }
    console& con() { return runtime_->con; }

    // The window's close button.
    void request_close();
    // The exit code, once the process would have ended; none before, or after timeout.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = 5s);
    bool exited() const;
    // True once the program thread has parked.
    bool program_parked() const;

  private:
    std::unique_ptr<runtime> runtime_;
    std::thread program_thread_;
    std::thread display_thread_;
};

} // namespace tervala::test
