// Reading tables into memory through the platform's files, with the bounds of the batch tools.
#include "report/report_files.h"

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace tervala {

namespace {

// Why a file could not be read, in the C library's words, so every platform says the same.
std::string fault_reason(file_fault fault) {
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
        return std::strerror(ENAMETOOLONG);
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
    // An empty name names no file (the platform's files call it a bad name, as the calculator
    // needs).
    if (name.empty()) {
        reason = std::strerror(ENOENT);
        return read_outcome::cannot_open;
    }
    const file_system& files = platform_files();
    file_fault fault = file_fault::none;
    const platform_file file = files.open_for_reading(name.c_str(), &fault);
    if (file < 0) {
        reason = fault_reason(fault);
        return read_outcome::cannot_open;
    }
    read_outcome outcome = read_outcome::ok;
    const int64_t size = files.size(file, &fault);
    if (size < 0) {
        reason = fault_reason(fault);
        outcome = read_outcome::cannot_open;
    } else if (size > max_table_file_bytes) {
        reason = std::to_string(size) + " bytes; at most " +
                 std::to_string(max_table_file_bytes >> 20) + " MiB";
        outcome = read_outcome::too_large;
    } else {
        // Exactly the length found: a file that grows meanwhile is read as it was.
        char* const data = bytes.room(static_cast<std::size_t>(size));
        int64_t got = 0;
        while (got < size) {
            const int64_t n = files.read_at(file, got, reinterpret_cast<uint8_t*>(data) + got,
                                            size - got, &fault);
            if (n < 0) {
                reason = fault_reason(fault);
                outcome = read_outcome::cannot_open;
                break;
            }
            if (n == 0) break; // shrunk meanwhile
            got += n;
        }
        bytes.set_size(outcome == read_outcome::ok ? static_cast<std::size_t>(got) : 0);
    }
    files.close(file);
    return outcome;
}

} // namespace tervala
