// The window's caption. The program thread stores a caption at any time and wakes the window
// thread, which alone talks to the window system and applies the newest one.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tervala {

class window_caption {
  public:
    // Program thread: stores text (up to a zero byte in it) as the caption. Does nothing while an
    // error is pending.
    void set(std::string_view text);

    // Window thread: the caption stored since the last take, if any.
    std::optional<std::string> take();

    // The caption stored last, or "Untitled" before any (for the window's creation).
    std::string current();

  private:
    std::mutex mutex_;
    std::string caption_;
    bool stored_ = false;
    bool changed_ = false;
};

} // namespace tervala
