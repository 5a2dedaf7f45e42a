// Lines of a text in memory, split by the rules of sequential line input.
#include "text/text_lines.h"

#include <algorithm>
#include <cstring>

namespace tervala {

namespace {

constexpr char cr = 13, lf = 10, ctrl_z = 26;

} // namespace

std::size_t text_lines::next_of(char stop, std::size_t& found) const {
    if (found == unsearched || found < position_) {
        // memchr, not a loop over the bytes: tables are megabytes of lines.
        const void* hit = std::memchr(bytes_.data() + position_, stop, bytes_.size() - position_);
        found = hit != nullptr
                    ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes_.data())
                    : bytes_.size();
    }
    return found;
}

bool text_lines::next(std::string_view& line) {
    const std::size_t size = bytes_.size();
    if (position_ >= size || bytes_[position_] == ctrl_z) return false;
    std::size_t end = next_of(lf, next_lf_);
    end = std::min(end, next_of(cr, next_cr_));
    end = std::min(end, next_of(ctrl_z, next_ctrl_z_));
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
