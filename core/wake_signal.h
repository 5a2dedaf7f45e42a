// A thread that sleeps until another has work for it, or a timeout passes: one flag under a
// mutex and a condition to wait on. notify() may be called from any thread, but not from a signal
// handler; a waiter then returns at once, and a notify with nobody waiting is kept for the next
// wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tervala {

class wake_signal {
  public:
    // Notifies under the mutex: a thread that rings it and then parks for good (the program
    // thread at the exit) is then ordered before whoever ends the process and destroys it.
    void notify() {
        std::lock_guard lock(mutex_);
        raised_ = true;
        condition_.notify_all();
    }

    // Waits until notified or timeout passed; true when notified. Takes the notification.
    bool wait_for(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        const bool raised = condition_.wait_for(lock, timeout, [this] { return raised_; });
        raised_ = false;
        return raised;
    }

  private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool raised_ = false;
};

} // namespace tervala
