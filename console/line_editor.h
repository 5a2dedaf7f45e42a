// The editing of one entered line, free of screen and keys. Printable keys are added (255 at
// most), Backspace takes one back, Tab owes spaces up to the next multiple of eight, Enter ends
// the line, the bell is echoed and other control keys are ignored. After every change the line
// is checked; a character that makes it invalid is taken back at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tervala {

inline constexpr std::size_t longest_entry_line = 255;

// What the screen must show after a key.
struct line_edit {
    bool bell = false; // print the bell
    bool echo = false; // print `echoed` at the cursor
    uint8_t echoed = 0;
    bool redraw = false; // show line() again from where the entry started
    bool done = false;   // Enter: the line is finished
};

class line_editor {
  public:
    // Checks a line; for a valid one it also stores the values the line gives.
    using line_check = std::function<bool(std::string_view line)>;

    explicit line_editor(line_check check) : check_(std::move(check)) {}

    // Before the first key: checks the empty line.
    line_edit start();

    // A space owed to a tab, to be taken before the next typed key; none when nothing is owed.
    std::optional<uint8_t> owed_key();

    // One key (typed, or owed); then the line is checked again.
    line_edit take(uint8_t key);

    // The line as it stands on the screen.
    const std::string& line() const { return accepted_; }

  private:
    // Checks the line, taking characters back until it is valid or empty.
    void settle(line_edit& edit, bool take_back_first);

    line_check check_;
    std::string accepted_;  // on the screen
    std::string candidate_; // the last line that checked, which the next key extends
    int32_t owed_spaces_ = 0;
};

} // namespace tervala
