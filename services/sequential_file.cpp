#include "services/sequential_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "services/file_entry_io.h"
#include "services/file_table.h"
#include "services/runtime_error.h"

namespace tervala {

namespace {

void raise_open_error(int32_t code) {
    switch (code) {
    case open_not_found:
        raise_error(53);
        break;
    case open_path_not_found:
        raise_error(76);
        break;
    case open_access_denied:
        raise_error(70);
        break;
    case open_device_unavailable:
        raise_error(68);
        break;
    case open_bad_name:
        raise_error(64);
        break;
    default:
        raise_error(53);
        break;
    }
}

// Text line input: CR, LF, CR LF and LF CR end a line; the end of the file or a Ctrl-Z ends the
// last one.
bool text_line_input(int32_t i, std::string& line) {
    line.clear();
    int32_t c = read_file_byte(i);
    if (c == read_failed) return false;
    if (c == read_end) {
        raise_error(62);
        return true;
    }
    for (;;) {
        if (c == read_end) return true;
        if (c == 13 || c == 10) {
            skip_line_break(i, c);
            return true;
        }
        line.push_back(static_cast<char>(c));
        take_plain_bytes(i, line);
        c = read_file_byte(i);
        if (c == read_failed) return false;
    }
}

// Binary line input: the bytes up to the next LF, less one CR before it; the rest of the file
// when no LF follows.
bool binary_line_input(int32_t i, std::string& line) {
    file_entry& entry = file_entry_at(i);
    int64_t length = file_entry_length(i);
    if (entry.position >= length) {
        raise_error(62);
        return false;
    }
    line.clear();
    uint8_t chunk[512];
    for (;;) {
        int64_t before = entry.position;
        int32_t result = read_file_entry(i, chunk, sizeof chunk);
        if (result != 0 && result != read_short) {
            raise_read_failure(result);
            return false;
        }
        auto got = static_cast<std::size_t>(entry.position - before);
        const void* lf = std::memchr(chunk, 10, got);
        if (lf != nullptr) {
            auto n = static_cast<std::size_t>(static_cast<const uint8_t*>(lf) - chunk);
            line.append(reinterpret_cast<const char*>(chunk), n);
            if (!line.empty() && line.back() == 13) line.pop_back();
            entry.position = before + static_cast<int64_t>(n) + 1;
            // At its end only when nothing is left, not when the block merely reached it.
            entry.at_end = entry.position >= length;
            return true;
        }
        line.append(reinterpret_cast<const char*>(chunk), got);
        if (result == read_short) return true;
    }
}

} // namespace

void file_open(std::string_view name, int32_t mode, int32_t access, int32_t lock, int32_t number,
               int64_t record_length, bool record_length_given) {
    if (pending_error() != 0) return;
    if (mode == 0) mode = 1;
    if (mode < 1 || mode > 5) {
        raise_error(5);
        return;
    }
    if (record_length_given && record_length <= 0 && record_length != -1) {
        raise_error(5);
        return;
    }
    switch (check_file_number(number)) {
    case -2:
        raise_error(52);
        return;
    case 1:
        raise_error(55);
        return;
    default:
        break;
    }

    int32_t access_bits = 0;
    int32_t creation = 0;
    switch (mode) {
    case 1:
    case 2:
        access_bits = 3, creation = create_any_access;
        break;
    case 3:
        access_bits = 1, creation = create_never;
        break;
    case 4:
        access_bits = 2, creation = create_truncate;
        break;
    default:
        access_bits = 2, creation = create_open;
        break;
    }
    if (access == 1) access_bits = 3;
    if (access == 2) access_bits = 1;
    if (access == 3) access_bits = 2;
    if (access != 0 && creation == create_any_access) creation = create_open;
    int32_t lock_bits = 0;
    if (lock == 2) lock_bits = 3;
    if (lock == 3) lock_bits = 1;
    if (lock == 4) lock_bits = 2;

    int32_t i = open_file_entry(name, access_bits, lock_bits, creation);
    if (i < 0) {
        raise_open_error(i);
        return;
    }
    bind_file_number(number, i);
    file_entry& entry = file_entry_at(i);
    entry.mode = static_cast<uint8_t>(mode == 5 ? mode_output : mode);
    entry.column = 1;

    if (mode == mode_random) {
        entry.record_length = 128;
        if (record_length_given && record_length != -1) entry.record_length = record_length;
        entry.record_buffer.reset(
            static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(entry.record_length), 1)));
        if (!entry.record_buffer) {
            // A record length the memory cannot hold leaves the number free.
            close_file_entry(i);
            raise_error(7);
            return;
        }
    }
    if (entry.is_screen) return;
    if (mode == 5) {
        int64_t length = file_entry_length(i);
        if (length > 0) seek_file_entry(i, length);
    }
    if (mode == mode_input && file_entry_length(i) > 0) {
        uint8_t first = 0;
        int32_t result = read_file_entry(i, &first, 1);
        if (result != 0 && result != read_short) {
            raise_error(result == read_denied ? 70 : 75);
            return;
        }
        if (first == 26) entry.at_end = 1;
        seek_file_entry(i, 0);
    }
}

void file_close(int32_t number, bool number_given) {
    if (pending_error() != 0) return;
    if (!number_given) {
        close_all_files();
        return;
    }
    // Negative numbers would be connection handles, of which this system has none.
    if (number >= 0 && check_file_number(number) == 1) close_file_entry(file_number_entry(number));
}

void close_all_files() {
    for (int32_t number : open_file_numbers())
        close_file_entry(file_number_entry(number));
}

const std::string* file_read_line(int32_t number) {
    // One line buffer for the program thread, so a line costs no allocation of its own.
    static std::string line;
    if (pending_error() != 0) return nullptr;
    if (check_file_number(number) != 1) {
        raise_error(52);
        return nullptr;
    }
    int32_t i = file_number_entry(number);
    const file_entry& entry = file_entry_at(i);
    if (!entry.can_read) {
        raise_error(75);
        return nullptr;
    }
    bool assign = false;
    if (entry.mode == mode_input) {
        assign = text_line_input(i, line);
    } else if (entry.mode == mode_binary) {
        assign = binary_line_input(i, line);
    } else {
        raise_error(54);
    }
    return assign ? &line : nullptr;
}

bool file_line_input(int32_t number, std::string& line) {
    const std::string* read = file_read_line(number);
    if (read == nullptr) return false;
    line = *read;
    return true;
}

void file_open(const rt_string* name, int32_t mode, int32_t access, int32_t lock, int32_t number,
               int64_t record_length, bool record_length_given) {
    std::string_view text = name != nullptr ? string_view_of(name) : std::string_view{};
    file_open(text, mode, access, lock, number, record_length, record_length_given);
}

void file_line_input(int32_t number, rt_string* target) {
    const std::string* read = file_read_line(number);
    if (read == nullptr) return;
    const std::string& line = *read;
    if (line.size() > static_cast<std::size_t>(INT32_MAX)) {
        raise_error(14);
        return;
    }
    rt_string* text = string_new(static_cast<uint32_t>(line.size()), true);
    if (!line.empty()) std::memcpy(text->data, line.data(), line.size());
    string_assign(target, text);
}

int32_t file_at_end(int32_t number) {
    if (check_file_number(number) != 1) {
        raise_error(52);
        return 0;
    }
    int32_t i = file_number_entry(number);
    const file_entry& entry = file_entry_at(i);
    if (entry.is_screen) {
        raise_error(5);
        return 0;
    }
    if (entry.mode == mode_input && entry.position >= file_entry_length(i)) return -1;
    return entry.at_end ? -1 : 0;
}

} // namespace tervala
