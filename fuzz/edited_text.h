// A well-formed text (a table, a nec2c output) edited line by line as a fuzzer's input says, then
// written out as the bytes a reader gets. The base is laid out once per line break; its lines are
// views into that layout, and only edited lines are copied. Writing copies every run of unedited
// lines in one piece, so a run costs a few copies, not one per line of a 65,341-line table.
// Header-only, shared by the libFuzzer and the replay builds.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"

namespace tervala::fuzz {

class base_text {
  public:
    // `lines` hold no CR or LF: a view into the layout that is followed by the break is then
    // always a whole line.
    explicit base_text(std::vector<std::string> lines) : lines_(std::move(lines)) {
        for (const std::string& line : lines_)
            FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    }

    struct layout {
        std::string text;                    // every line followed by the break
        std::vector<std::string_view> lines; // views into text
    };

    // The base laid out with `line_break`, made on first use.
    const layout& with_break(std::string_view line_break) const {
        layout& l = layouts_[std::string(line_break)];
        if (l.lines.empty() && !lines_.empty()) {
            std::size_t size = 0;
            for (const std::string& line : lines_)
                size += line.size() + line_break.size();
            l.text.reserve(size);
            std::vector<std::size_t> starts;
            starts.reserve(lines_.size());
            for (const std::string& line : lines_) {
                starts.push_back(l.text.size());
                l.text += line;
                l.text += line_break;
            }
            l.lines.reserve(lines_.size());
            for (std::size_t k = 0; k < lines_.size(); ++k)
                l.lines.emplace_back(l.text.data() + starts[k], lines_[k].size());
        }
        return l;
    }

  private:
    std::vector<std::string> lines_;
    mutable std::map<std::string, layout, std::less<>> layouts_;
};

class edited_text {
  public:
    // The lines, as views; an edit may replace, drop or insert them.
    std::vector<std::string_view> lines;

    // Starts over from `base` written with `line_break` (the vector keeps its capacity).
    void start(const base_text& base, std::string_view line_break) {
        layout_ = &base.with_break(line_break);
        break_ = line_break;
        lines.assign(layout_->lines.begin(), layout_->lines.end());
    }

    // Line `at` as a string of its own that an edit may change; the line now shows it.
    std::string& own(std::size_t at) {
        std::string& copy = copies_.emplace_back(lines[at]);
        lines[at] = copy;
        return copy;
    }

    // `text` kept until the edit is written.
    std::string_view keep(std::string_view text) { return copies_.emplace_back(text); }

    // Every line followed by the break, into `bytes` (which keeps its capacity). The edited
    // copies go with it: what a run allocates it frees, or libFuzzer would suspect a leak and run
    // the input again to look for it.
    void write(std::string& bytes) {
        bytes.clear();
        const char* run = nullptr; // unedited lines still to be copied, as one piece
        std::size_t run_size = 0;
        for (const std::string_view line : lines) {
            if (whole_base_line(line)) {
                if (run != nullptr && run + run_size == line.data()) {
                    run_size += line.size() + break_.size();
                    continue;
                }
                if (run != nullptr) bytes.append(run, run_size);
                run = line.data();
                run_size = line.size() + break_.size();
                continue;
            }
            if (run != nullptr) bytes.append(run, run_size);
            run = nullptr;
            bytes += line;
            bytes += break_;
        }
        if (run != nullptr) bytes.append(run, run_size);
        lines.clear();
        copies_.clear();
    }

  private:
    // A view of a base line from its start, which the break follows in the layout: the line
    // and its break stand there as they are to be written.
    bool whole_base_line(std::string_view line) const {
        const std::string& text = layout_->text;
        if (line.data() < text.data() || line.data() >= text.data() + text.size()) return false;
        const std::size_t end = static_cast<std::size_t>(line.data() - text.data()) + line.size();
        return text.compare(end, break_.size(), break_) == 0;
    }

    const base_text::layout* layout_ = nullptr;
    std::string_view break_;
    std::deque<std::string> copies_; // elements never move, so views of them stay valid
};

} // namespace tervala::fuzz
