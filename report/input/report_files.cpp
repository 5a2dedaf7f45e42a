// Reading tables into memory through the platform's files, with the bounds of the batch tools.
#include "report/input/report_files.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace tervala {

namespace {

// Why a file could not be read, in the C library's words, so every platform says the same.
std::string fault_reason(file_fault fault, const std::string& name) {
    switch (fault) {
    case file_fault::file_not_found:
    case file_fault::path_not_found:
        return std::strerror(ENOENT);
    case file_fault::access_denied:
        return std::strerror(EACCES);
    case file_fault::is_folder:
        return std::strerror(EISDIR);
    case file_fault::not_a_file:
        return "not a regular file";
    case file_fault::too_many_open:
        return std::strerror(EMFILE);
    case file_fault::bad_name:
        return "File name too long"; // not every C library has these words for ENAMETOOLONG
    case file_fault::invalid_name:
        // A wildcard that no file matched is left as typed: it names no file.
        if (name.find_first_of("*?") != std::string::npos) return std::strerror(ENOENT);
        return "Invalid file name";
    case file_fault::link_loop:
        return "Too many levels of symbolic links"; // not every C library has the words
    default:
        return std::strerror(EIO);
    }
}

} // namespace

char* file_buffer::room(std::size_t size) {
    size_ = 0;
    if (size > block_.size()) {
        block_ = large_block(); // the old block goes before the new one is taken
        block_ = large_block(size);
    }
    return static_cast<char*>(block_.data());
}

read_outcome read_table_file(const std::string& name, std::string& bytes, std::string& reason) {
    file_buffer buffer;
    const read_outcome outcome = read_table_file(name, buffer, reason);
    bytes.assign(buffer.view());
    return outcome;
}

read_outcome read_table_file(const std::string& name, file_buffer& bytes, std::string& reason) {
    bytes.set_size(0);
    input_file file;
    if (!file.open(name, reason)) return read_outcome::cannot_open;
    return file.read_whole(bytes, max_table_file_bytes, reason);
}

input_file::~input_file() {
    if (file_ >= 0) platform_files().close(file_);
}

bool input_file::open(const std::string& name, std::string& reason) {
    // An empty name names no file (the platform's files call it a bad name, as the calculator
    // needs).
    if (name.empty()) {
        reason = std::strerror(ENOENT);
        return false;
    }
    const file_system& files = platform_files();
    file_fault fault = file_fault::none;
    file_ = files.open_for_reading(name.c_str(), &fault);
    if (file_ < 0) {
        reason = fault_reason(fault, name);
        return false;
    }
    size_ = files.size(file_, &fault);
    if (size_ < 0) {
        reason = fault_reason(fault, name);
        return false;
    }
    return true;
}

std::int64_t input_file::read_at(std::int64_t offset, char* data, std::int64_t count,
                                 std::string& reason) {
    file_fault fault = file_fault::none;
    const std::int64_t n =
        platform_files().read_at(file_, offset, reinterpret_cast<uint8_t*>(data), count, &fault);
    if (n < 0) reason = fault_reason(fault, {});
    return n;
}

read_outcome input_file::read_whole(file_buffer& bytes, std::int64_t limit, std::string& reason) {
    bytes.set_size(0);
    if (size_ > limit) {
        reason = std::to_string(size_) + " bytes; at most " + std::to_string(limit >> 20) + " MiB";
        return read_outcome::too_large;
    }
    // Exactly the length found: a file that grows meanwhile is read as it was.
    char* const data = bytes.room(static_cast<std::size_t>(size_));
    std::int64_t got = 0;
    while (got < size_) {
        const std::int64_t n = read_at(got, data + got, size_ - got, reason);
        if (n < 0) return read_outcome::cannot_open;
        if (n == 0) break; // shrunk meanwhile
        got += n;
    }
    bytes.set_size(static_cast<std::size_t>(got));
    return read_outcome::ok;
}

namespace {

constexpr char cr = 13, lf = 10, ctrl_z = 26;

bool ends_line(char c) {
    return static_cast<unsigned char>(c) <= static_cast<unsigned char>(ctrl_z) &&
           (c == lf || c == cr || c == ctrl_z);
}

} // namespace

bool file_lines::refill() {
    // Keep what is unread at the front, with room for a chunk behind it.
    const std::size_t kept = end_ - begin_;
    if (begin_ > 0 && kept > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    begin_ = 0;
    end_ = kept;
    if (buffer_.size() < kept + chunk_bytes) buffer_.resize(kept + chunk_bytes);
    const std::int64_t n = file_.read_at(offset_, buffer_.data() + end_,
                                         static_cast<std::int64_t>(buffer_.size() - end_), reason_);
    if (n < 0) return false;
    if (n == 0) at_end_ = true;
    offset_ += n;
    end_ += static_cast<std::size_t>(n);
    return true;
}

bool file_lines::next(std::string_view& line) {
    std::size_t scanned = begin_; // bytes before this hold no line end
    while (!stopped_) {
        std::size_t e = scanned;
        while (e < end_ && !ends_line(buffer_[e]))
            ++e;
        if (e < end_ && buffer_[e] == ctrl_z) {
            // A Ctrl-Z ends the text; the line before it, if any, is the last.
            stopped_ = true;
            if (e == begin_ || skipping_) return false;
            line = {buffer_.data() + begin_, e - begin_};
            return true;
        }
        if (e < end_ && (e + 1 < end_ || at_end_)) {
            // CR LF and LF CR are one break.
            const char first = buffer_[e];
            std::size_t next = e + 1;
            if (next < end_ && buffer_[next] == (first == cr ? lf : cr)) ++next;
            line = {buffer_.data() + begin_, e - begin_};
            begin_ = next;
            if (!skipping_) return true;
            skipping_ = false;
            scanned = begin_;
            continue;
        }
        if (e == end_ && at_end_) {
            if (begin_ == end_ || skipping_) return false;
            line = {buffer_.data() + begin_, end_ - begin_};
            begin_ = end_;
            return true;
        }
        if (e - begin_ >= longest_line) {
            // An over-long line: its first part is a line, the rest is skipped.
            const bool first_part = !skipping_;
            line = {buffer_.data() + begin_, longest_line};
            skipping_ = true;
            begin_ = end_;
            if (first_part) return true;
        }
        scanned = e - begin_; // relative, as refill moves the unread part to the front
        if (!refill()) return false;
        scanned += begin_;
    }
    return false;
}

} // namespace tervala
