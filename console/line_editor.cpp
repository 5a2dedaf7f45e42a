// The line editor's key rules.
#include "console/line_editor.h"

#include "platform/key_codes.h"

namespace tervala {

namespace {

// Tab pads the line to the next multiple of this width.
constexpr int32_t tab_stop = 8;

// Control keys that line entry ignores.
bool ignored(uint8_t key) {
    // Codes 10-12 and 28-31 are dropped without echo or check.
    return (key >= 10 && key <= 12) || (key >= 28 && key <= 31);
}

} // namespace

// With take_back_first the first check is skipped and a character removed at once. Each removal
// asks for a redraw, and the first line that checks becomes candidate_. If the line empties
// without checking, candidate_ keeps its old value.
void line_editor::settle(line_edit& edit, bool take_back_first) {
    bool take_back = take_back_first;
    for (;;) {
        if (!take_back) {
            if (check_(accepted_)) {
                candidate_ = accepted_;
                return;
            }
        }
        if (accepted_.empty()) return;
        accepted_.pop_back();
        edit.redraw = true;
        take_back = false;
    }
}

line_edit line_editor::start() {
    line_edit edit;
    settle(edit, false);
    return edit;
}

std::optional<uint8_t> line_editor::owed_key() {
    if (owed_spaces_ == 0) return std::nullopt;
    --owed_spaces_;
    return ' ';
}

line_edit line_editor::take(uint8_t key) {
    line_edit edit;
    bool take_back = false;
    if (key == key_code::bell) {
        edit.bell = true;
    } else if (key == key_code::tab) {
        // Example: at length 3, 8 - 3 % 8 = 5 spaces are owed; at length 8, a full 8.
        owed_spaces_ = tab_stop - static_cast<int32_t>(candidate_.size() % tab_stop);
    } else if (key == key_code::backspace) {
        take_back = true;
    } else if (key == key_code::enter) {
        // Enter returns before settle, so the finished line is the last one that checked.
        edit.done = true;
        return edit;
    } else if (!ignored(key) && candidate_.size() < longest_entry_line) {
        candidate_.push_back(static_cast<char>(key));
        edit.echo = true;
        edit.echoed = key;
        accepted_ = candidate_;
    }
    settle(edit, take_back);
    return edit;
}

} // namespace tervala
