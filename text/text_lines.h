// The lines of a text held in memory, split by the rules of sequential line input: CR, LF,
// CR LF and LF CR end a line, the end of the bytes or a Ctrl-Z ends the last one, and a text
// that is used up (or stands at a Ctrl-Z) has no further line. Pure, so that tools can read
// many files at once without the runtime's file table.
#pragma once

#include <cstddef>
#include <string_view>

namespace tervala {

class text_lines {
  public:
    explicit text_lines(std::string_view bytes) : bytes_(bytes) {}

    // The next line without its line end, or false when there is none (where line input
    // raises "Input past end of file").
    bool next(std::string_view& line);

    // Lines handed out so far.
    long count() const { return count_; }

  private:
    // Where the next CR, LF and Ctrl-Z stand at or after position_ (the size when none is left).
    // Each is searched for again only once the line position has passed it, so every byte is
    // looked at once per kind, whatever line breaks the text uses.
    static constexpr std::size_t unsearched = static_cast<std::size_t>(-1);
    std::size_t next_of(char stop, std::size_t& found) const;

    std::string_view bytes_;
    std::size_t position_ = 0;
    long count_ = 0;
    std::size_t next_cr_ = unsearched, next_lf_ = unsearched, next_ctrl_z_ = unsearched;
};

} // namespace tervala
