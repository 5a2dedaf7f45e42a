/*
 * Opens, reads and closes file entries through platform_files, keeping each entry's position and a
 * read buffer per entry. open_file_entry turns screen names, serial names, backslash paths and the
 * creation codes into platform opens. read_file_entry copies from the buffer and refills it at the
 * position. read_file_byte and take_plain_bytes are fast paths over that buffer, and seeking only
 * moves the position.
 */
#include "services/file_entry_io.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "services/runtime_error.h"

namespace tervala {

namespace {

// Compares without regard to case by upper-casing the name's bytes, so device must already be
// upper case; bytes after the prefix are allowed.
bool starts_with_device(std::string_view name, std::string_view device) {
    if (name.size() < device.size()) return false;
    for (std::size_t k = 0; k < device.size(); ++k) {
        if (std::toupper(static_cast<unsigned char>(name[k])) != device[k]) return false;
    }
    return true;
}

bool is_screen_name(std::string_view name) {
    return starts_with_device(name, "SCRN:");
}

// COM followed by digits and ":".
bool is_serial_name(std::string_view name) {
    if (!starts_with_device(name, "COM")) return false;
    std::size_t k = 3;
    while (k < name.size() && std::isdigit(static_cast<unsigned char>(name[k])))
        ++k;
    // Needs at least one digit and then a colon: COM1: and com12:x pass, while COM: and COM1 do
    // not.
    return k > 3 && k < name.size() && name[k] == ':';
}

// io_fault shares the too-many-open code; any fault not listed, including none, gives
// open_not_found.
int32_t open_code(file_fault fault) {
    switch (fault) {
    case file_fault::path_not_found:
        return open_path_not_found;
    case file_fault::too_many_open:
    case file_fault::io_fault:
        return open_too_many;
    case file_fault::access_denied:
    case file_fault::sharing_violation:
    case file_fault::lock_violation:
        return open_access_denied;
    case file_fault::device_unavailable:
        return open_device_unavailable;
    case file_fault::bad_name:
        return open_bad_name;
    default:
        return open_not_found;
    }
}

// Refills the buffer of entry i from `position`; false with *result set on a platform failure.
bool refill(int32_t i, int64_t position, int32_t* result) {
    read_buffer& buffer = file_buffer_at(i);
    // The buffer is allocated on the first refill and kept for later refills.
    if (!buffer.data) buffer.data = std::make_unique<uint8_t[]>(read_buffer_capacity);
    file_fault fault = file_fault::none;
    int64_t got = platform_files().read_at(file_handle_at(i), position, buffer.data.get(),
                                           read_buffer_capacity, &fault);
    // A failed read leaves the buffer empty, so no stale bytes match the position.
    if (got < 0) {
        buffer.length = 0;
        *result = (fault == file_fault::access_denied || fault == file_fault::lock_violation)
                      ? read_denied
                      : read_fault;
        return false;
    }
    buffer.start = position;
    // got may be short, or 0 at the end of the file; read_file_entry treats a length of 0 as the
    // end.
    buffer.length = got;
    return true;
}

// The first CR, LF or Ctrl-Z in [first, last), or last. Eight bytes at a time: a byte equal to v
// shows as a high bit in has_zero(word ^ v * ones); the lowest flagged byte is always a true one.
const uint8_t* find_rule_byte(const uint8_t* first, const uint8_t* last) {
    const uint8_t* p = first;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101u;
        constexpr uint64_t highs = 0x8080808080808080u;
        auto has_zero = [](uint64_t x) { return (x - ones) & ~x & highs; };
        while (last - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            // Example: a CR in byte 2 of the word makes byte 2 of word ^ 13 * ones zero, has_zero
            // flags bit 23, and countr_zero gives 23, so 23 / 8 = 2.
            uint64_t hits = has_zero(word ^ (ones * 10)) | has_zero(word ^ (ones * 13)) |
                            has_zero(word ^ (ones * 26));
            if (hits != 0) return p + std::countr_zero(hits) / 8;
            p += 8;
        }
    }
    // Handles the last bytes, fewer than eight, and every byte on big-endian targets.
    while (p != last && *p != 10 && *p != 13 && *p != 26)
        ++p;
    return p;
}

} // namespace

void raise_read_failure(int32_t result) {
    switch (result) {
    case read_not_open:
        raise_error(258);
        break;
    case read_not_readable:
        raise_error(54);
        break;
    case read_bad_count:
        raise_error(5);
        break;
    case read_denied:
        raise_error(70);
        break;
    default:
        raise_error(75);
        break;
    }
}

int32_t open_file_entry(std::string_view name, int32_t access_bits, int32_t lock_bits,
                        int32_t creation) {
    // The platform name ends at the first 0 byte.
    std::string platform_name(name.substr(0, std::min(name.find('\0'), name.size())));
    int32_t i = alloc_file_entry();
    // A screen name returns before any access bits, handle or in_use are set here.
    if (is_screen_name(platform_name)) {
        file_entry_at(i).is_screen = 1;
        return i;
    }
    file_entry& entry = file_entry_at(i);
    entry.can_read = (access_bits & 1) != 0;
    entry.can_write = (access_bits & 2) != 0;
    entry.lock_read = (lock_bits & 1) != 0;
    entry.lock_write = (lock_bits & 2) != 0;
    entry.position = 0;
    if (is_serial_name(platform_name)) {
        // This system has no serial ports.
        release_file_entry(i);
        // The entry is released before the open code is returned, as on every failed open.
        return open_device_unavailable;
    }
    // Backslash separators become slashes before the name reaches the platform.
    std::replace(platform_name.begin(), platform_name.end(), '\\', '/');

    file_open_request request;
    request.deny_read = entry.lock_read != 0;
    request.deny_write = entry.lock_write != 0;
    request.disposition =
        creation == create_never ? file_disposition::open_existing : file_disposition::open_always;
    auto attempt = [&](bool read, bool write, file_fault* fault) {
        request.read = read;
        request.write = write;
        return platform_files().open(platform_name.c_str(), request, fault);
    };

    file_fault fault = file_fault::none;
    platform_file handle = attempt(entry.can_read != 0, entry.can_write != 0, &fault);
    // With create_any_access, a failed open is tried again read-only and then write-only, and the
    // entry's access bits become the ones that worked; fault keeps the last attempt's failure.
    if (handle < 0 && creation == create_any_access) {
        handle = attempt(true, false, &fault);
        if (handle >= 0) {
            entry.can_read = 1, entry.can_write = 0;
        } else {
            handle = attempt(false, true, &fault);
            if (handle >= 0) entry.can_read = 0, entry.can_write = 1;
        }
    }
    if (handle >= 0 && creation == create_truncate) {
        int64_t length = platform_files().size(handle, &fault);
        // Only a file whose length is not zero is reopened with truncate_existing and the same
        // access; an empty or new file keeps its first handle.
        if (length != 0) {
            platform_files().close(handle);
            request.disposition = file_disposition::truncate_existing;
            handle = attempt(entry.can_read != 0, entry.can_write != 0, &fault);
        }
    }
    if (handle < 0) {
        release_file_entry(i);
        return open_code(fault);
    }
    file_handle_at(i) = handle;
    entry.in_use = 1;
    return i;
}

int32_t read_file_entry(int32_t i, uint8_t* buffer, int64_t count) {
    if (!file_entry_open(i)) return read_not_open;
    file_entry& entry = file_entry_at(i);
    if (!entry.can_read) return read_not_readable;
    if (count < 0) return read_bad_count;
    read_buffer& cache = file_buffer_at(i);
    int64_t done = 0;
    while (done < count) {
        // The buffer serves the read while position lies in [start, start + length), otherwise it
        // is refilled from position. Example: position 5000 with start 4096 and length 4096 reads
        // offset 904 with no refill.
        int64_t offset = entry.position - cache.start;
        if (offset < 0 || offset >= cache.length) {
            int32_t failure = 0;
            if (!refill(i, entry.position, &failure)) return failure;
            // A refill of 0 bytes means the file has ended, and the loop stops with done < count.
            if (cache.length == 0) break;
            offset = 0;
        }
        int64_t n = std::min(count - done, cache.length - offset);
        std::memcpy(buffer + done, cache.data.get() + offset, static_cast<std::size_t>(n));
        done += n;
        entry.position += n;
    }
    // A short read zeroes the rest of the caller's buffer, sets at_end and returns read_short
    // instead of an error.
    if (done < count) {
        std::memset(buffer + done, 0, static_cast<std::size_t>(count - done));
        entry.at_end = 1;
        return read_short;
    }
    entry.at_end = 0;
    return 0;
}

int32_t read_file_byte(int32_t i) {
    // Buffered byte: what a one-byte read_file_entry would give, without its bookkeeping.
    if (file_entry_open(i)) {
        file_entry& entry = file_entry_at(i);
        const read_buffer& cache = file_buffer_at(i);
        int64_t offset = entry.position - cache.start;
        if (entry.can_read && offset >= 0 && offset < cache.length) {
            uint8_t byte = cache.data[static_cast<std::size_t>(offset)];
            // A buffered Ctrl-Z is not taken here; the slower path below leaves it unread, so
            // every later read stops at it too.
            if (byte != 26) {
                entry.position += 1;
                entry.at_end = 0;
                return byte;
            }
        }
    }
    uint8_t byte = 0;
    int32_t result = read_file_entry(i, &byte, 1);
    if (result == read_short) return read_end;
    if (result != 0) {
        raise_read_failure(result);
        return read_failed;
    }
    if (byte == 26) {
        file_entry& entry = file_entry_at(i);
        // Steps back over the Ctrl-Z so that position stays on it.
        entry.position -= 1;
        entry.at_end = 1;
        return read_end;
    }
    return byte;
}

void skip_line_break(int32_t i, int32_t first) {
    int32_t d = read_file_byte(i);
    if (d == read_end || d == read_failed) return;
    // For CR LF or LF CR the second byte is taken, and the byte after it is read and then given
    // back; for LF LF the second LF is given back.
    if ((first == 10 && d == 13) || (first == 13 && d == 10)) {
        int32_t e = read_file_byte(i);
        if (e == read_end || e == read_failed) return;
    }
    // Gives back the last byte read, which belongs to what follows the break.
    file_entry_at(i).position -= 1;
}

void take_plain_bytes(int32_t i, std::string& line) {
    if (!file_entry_open(i)) return;
    file_entry& entry = file_entry_at(i);
    if (!entry.can_read) return;
    const read_buffer& cache = file_buffer_at(i);
    int64_t offset = entry.position - cache.start;
    // Takes only bytes already buffered; when position is outside the buffer, nothing is appended.
    if (offset < 0 || offset >= cache.length) return;
    const uint8_t* first = cache.data.get() + offset;
    const uint8_t* last = cache.data.get() + cache.length;
    const uint8_t* stop = find_rule_byte(first, last);
    // Stopping at a CR, LF or Ctrl-Z leaves that byte for read_file_byte.
    if (stop == first) return;
    line.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(stop - first));
    entry.position += stop - first;
    entry.at_end = 0;
}

int32_t seek_file_entry(int32_t i, int64_t position) {
    if (!file_entry_open(i)) return -2;
    // Only moves position; the next read that falls outside the buffer refills it.
    if (position < 0) return -4;
    file_entry_at(i).position = position;
    return 0;
}

int64_t file_entry_length(int32_t i) {
    if (!file_entry_open(i)) return 0;
    file_fault fault = file_fault::none;
    return platform_files().size(file_handle_at(i), &fault);
}

void close_file_entry(int32_t i) {
    // The entry is released first; a screen entry has no handle to close.
    release_file_entry(i);
    file_entry& entry = file_entry_at(i);
    if (entry.is_screen) return;
    entry.record_buffer.reset();
    entry.field_bindings = nullptr;
    entry.field_binding_count = 0;
    platform_file handle = file_handle_at(i);
    if (handle >= 0) platform_files().close(handle);
    file_handle_at(i) = -1;
    // Emptying the buffer stops a later entry at this index from reading these bytes, and its
    // allocation is kept.
    file_buffer_at(i).length = 0;
}

} // namespace tervala
