// Lines of a text in memory, split by the rules of sequential line input.
#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr char cr = 13, lf = 10, ctrl_z = 26;

} // namespace

bool text_lines::next(std::string_view& line) {
    const std::size_t size = bytes_.size();
    if (position_ >= size || bytes_[position_] == ctrl_z) return false;
    std::size_t end = position_;
    while (end < size && bytes_[end] != cr && bytes_[end] != lf && bytes_[end] != ctrl_z)
        ++end;
    line = bytes_.substr(position_, end - position_);
    position_ = end;
    if (end < size && bytes_[end] != ctrl_z) {
        char first = bytes_[end];
        ++position_;
        // CR LF and LF CR are one break; a Ctrl-Z after the first byte stays unread.
        if (position_ < size && bytes_[position_] == (first == cr ? lf : cr)) ++position_;
    }
    ++count_;
    return true;
}

} // namespace tervala
