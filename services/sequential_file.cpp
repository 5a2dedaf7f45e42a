// The input file over the platform's files: read whole at open, then split into lines.
#include "services/sequential_file.h"

#include <algorithm>

#include "core/runtime_error.h"
#include "platform/file_system.h"
#include "text/latin1.h"

namespace tervala {

namespace {

error_code open_error(file_fault fault) {
    switch (fault) {
    case file_fault::path_not_found:
        return error_code::path_not_found;
    case file_fault::access_denied:
    case file_fault::is_folder:
        return error_code::permission_denied;
    case file_fault::bad_name:
    case file_fault::invalid_name:
        return error_code::bad_file_name;
    default:
        return error_code::file_not_found;
    }
}

// The name as the platform takes it: up to the first 0 byte, in UTF-8 (the typed characters are
// Latin-1), with '/' between folders.
std::string platform_name(std::string_view name) {
    std::string text = latin1_to_utf8(name.substr(0, std::min(name.find('\0'), name.size())));
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Reads the whole file into bytes; the error that stops it, or none.
error_code read_whole(platform_file file, std::string& bytes) {
    const file_system& fs = platform_files();
    file_fault fault = file_fault::none;
    const int64_t length = fs.size(file, &fault);
    if (length < 0) return error_code::path_file_access_error;
    if (length > longest_input_file) return error_code::out_of_string_space;
    bytes.resize(static_cast<std::size_t>(length));
    int64_t done = 0;
    while (done < length) {
        const int64_t got = fs.read_at(file, done, reinterpret_cast<uint8_t*>(bytes.data()) + done,
                                       length - done, &fault);
        if (got < 0)
            return fault == file_fault::access_denied ? error_code::permission_denied
                                                      : error_code::path_file_access_error;
        if (got == 0) break; // the file shrank since its size was read
        done += got;
    }
    bytes.resize(static_cast<std::size_t>(done));
    return error_code::none;
}

// A buffer beyond this (a file far larger than any table) is given back at close rather than kept.
constexpr std::size_t largest_buffer_kept = 8 * 1024 * 1024;

} // namespace

void sequential_file::open_input(std::string_view name) {
    if (error_pending()) return;
    if (open_) return raise_error(error_code::file_already_open);

    const file_system& fs = platform_files();
    file_fault fault = file_fault::none;
    const platform_file file = fs.open_for_reading(platform_name(name).c_str(), &fault);
    if (file < 0) return raise_error(open_error(fault));
    const error_code failure = read_whole(file, bytes_);
    fs.close(file);
    if (failure != error_code::none) return raise_error(failure);
    lines_ = text_lines(bytes_);
    open_ = true;
}

void sequential_file::close() {
    if (error_pending()) return;
    close_at_end();
}

void sequential_file::close_at_end() {
    open_ = false;
    lines_ = text_lines(std::string_view());
    if (bytes_.capacity() > largest_buffer_kept) std::string().swap(bytes_);
}

std::string_view sequential_file::line_input() {
    if (error_pending()) return {};
    if (!open_) {
        raise_error(error_code::bad_file_name_or_number);
        return {};
    }
    std::string_view line;
    if (!lines_.next(line)) {
        raise_error(error_code::input_past_end_of_file);
        return {};
    }
    return line;
}

} // namespace tervala
