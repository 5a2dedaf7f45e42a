// One updating line on a terminal's standard error while a run is long: inputs done out of the
// total and the input at work. It appears only once the run has taken `delay_ms`, and only on
// a terminal; it is erased before any other message and at the end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tervala {

class progress_line {
  public:
    // Nothing is ever written when `enabled` is false (standard error is not a terminal).
    progress_line(const std::vector<std::string>& inputs, bool enabled, long delay_ms);
    ~progress_line();
    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;

    // A result set of input `name` arrived: the inputs before it are done.
    void arrived(const std::string& name);
    // Erases the line (before a message on standard error); the next update draws it again.
    void erase();
    // The run is over: erases the line and stops the timer.
    void finish();

  private:
    void draw_locked(); // with mutex_ held
    void erase_locked();
    void wait_then_draw();

    const std::vector<std::string>& inputs_;
    bool enabled_;
    std::chrono::milliseconds delay_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t done_ = 0; // inputs complete
    std::string last_;     // the input of the last set that arrived
    bool due_ = false;     // the delay has passed
    bool shown_ = false;   // the line is on the terminal
    bool stopped_ = false;
    std::thread timer_;
};

} // namespace tervala
