// Numbered input files over the platform's files: read whole at open, then split into lines.
#include "services/sequential_file.h"

#include <algorithm>
#include <utility>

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

// A spare buffer beyond this (a file far larger than any table) is given back rather than kept.
constexpr std::size_t largest_spare_kept = 8 * 1024 * 1024;

} // namespace

void sequential_files::keep_spare(std::string&& bytes) {
    if (bytes.capacity() > largest_spare_kept || bytes.capacity() <= spare_bytes_.capacity())
        return;
    spare_bytes_ = std::move(bytes);
}

void sequential_files::open_input(int32_t number, std::string_view name) {
    if (error_pending()) return;
    if (number < 1) return raise_error(error_code::bad_file_name_or_number);
    if (files_.contains(number)) return raise_error(error_code::file_already_open);

    const file_system& fs = platform_files();
    file_fault fault = file_fault::none;
    const platform_file file = fs.open_for_reading(platform_name(name).c_str(), &fault);
    if (file < 0) return raise_error(open_error(fault));
    open_file opened;
    opened.bytes = std::exchange(spare_bytes_, std::string());
    const error_code failure = read_whole(file, opened.bytes);
    fs.close(file);
    if (failure != error_code::none) {
        keep_spare(std::move(opened.bytes));
        return raise_error(failure);
    }
    auto [entry, inserted] = files_.emplace(number, std::move(opened));
    entry->second.lines = text_lines(entry->second.bytes);
}

void sequential_files::close(int32_t number) {
    if (error_pending()) return;
    const auto found = files_.find(number);
    if (found == files_.end()) return;
    keep_spare(std::move(found->second.bytes));
    files_.erase(found);
}

void sequential_files::close_all() {
    for (auto& [number, file] : files_)
        keep_spare(std::move(file.bytes));
    files_.clear();
}

std::string_view sequential_files::line_input(int32_t number) {
    if (error_pending()) return {};
    const auto found = files_.find(number);
    if (found == files_.end()) {
        raise_error(error_code::bad_file_name_or_number);
        return {};
    }
    std::string_view line;
    if (!found->second.lines.next(line)) {
        raise_error(error_code::input_past_end_of_file);
        return {};
    }
    return line;
}

} // namespace tervala
