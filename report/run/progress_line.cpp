// The progress line of a long run.
#include "report/run/progress_line.h"

#include "report/model/output_escape.h"

namespace tervala {

progress_line::progress_line(const std::vector<std::string>& inputs, bool enabled, long delay_ms)
    : inputs_(inputs), enabled_(enabled && !inputs.empty()), delay_(delay_ms) {
    if (!enabled_) return;
    if (delay_.count() <= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        due_ = true;
        draw_locked();
        return;
    }
    timer_ = std::thread([this] { wait_then_draw(); });
}

progress_line::~progress_line() {
    finish();
}

void progress_line::wait_then_draw() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, delay_, [this] { return stopped_; })) return;
    due_ = true;
    draw_locked();
}

void progress_line::arrived(const std::string& name) {
    if (!enabled_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Sets come in the order of the inputs, a file's sets one after another.
    if (!last_.empty() && name != last_ && done_ < inputs_.size()) ++done_;
    last_ = name;
    if (due_) draw_locked();
}

void progress_line::erase() {
    if (!enabled_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    erase_locked();
}

void progress_line::finish() {
    if (!enabled_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        erase_locked();
    }
    wake_.notify_all();
    if (timer_.joinable()) timer_.join();
}

void progress_line::draw_locked() {
    if (stopped_) return;
    // The input at work: the one whose sets are arriving, else the first not yet begun.
    const std::string& current = !last_.empty() ? last_ : inputs_.front();
    std::string line = "\r\x1b[K" + std::to_string(done_) + "/" + std::to_string(inputs_.size()) +
                       " inputs done, now " + visible_text(current);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    shown_ = true;
}

void progress_line::erase_locked() {
    if (!shown_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

} // namespace tervala
