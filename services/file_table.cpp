/*
 * Ties file numbers to indices in three parallel vectors: open-file records, platform handles and
 * read buffers. A number checked by check_file_number or picked by free_file_number is bound by
 * bind_file_number to an index from alloc_file_entry. release_file_entry unbinds them and stacks
 * the index for reuse. The vectors only grow, so an index once handed out stays valid for the
 * inline accessors.
 */
#include "services/file_table.h"

namespace tervala {

namespace detail {
file_tables tables;
} // namespace detail

using detail::tables;

int32_t check_file_number(int32_t n) {
    if (n < 1) return -2;
    if (n > tables.number_count) {
        tables.number_count = n;
        return 0;
    }
    return tables.open_numbers.contains(n) ? 1 : 0;
}

// Walks the open numbers in ascending order and stops at the first gap: with 1, 2 and 4 open the
// candidate runs 1, 2, 3, and 4 != 3 stops it at 3.
int32_t free_file_number() {
    int32_t candidate = 1;
    for (const auto& [number, entry] : tables.open_numbers) {
        if (number != candidate) break;
        ++candidate;
    }
    return candidate <= tables.number_count ? candidate : tables.number_count + 1;
}

int32_t file_number_count() {
    return tables.number_count;
}

int32_t file_number_entry(int32_t n) {
    auto found = tables.open_numbers.find(n);
    return found == tables.open_numbers.end() ? -1 : found->second;
}

// Both directions are written so that release_file_entry can find the number to erase from the
// entry alone.
void bind_file_number(int32_t n, int32_t i) {
    tables.open_numbers[n] = i;
    tables.entries[static_cast<std::size_t>(i)].file_number = n;
}

int32_t alloc_file_entry() {
    int32_t i;
    if (!tables.free_entries.empty()) {
        i = tables.free_entries.back();
        tables.free_entries.pop_back();
    } else {
        i = static_cast<int32_t>(tables.entries.size());
        tables.entries.emplace_back();
        tables.handles.push_back(-1);
        tables.buffers.emplace_back();
    }
    auto k = static_cast<std::size_t>(i);
    // A recycled index still holds its previous record, handle and buffer positions until these
    // resets; the buffer's data array is kept.
    tables.entries[k] = file_entry{};
    tables.handles[k] = -1;
    tables.buffers[k].start = 0;
    tables.buffers[k].length = 0;
    return i;
}

void release_file_entry(int32_t i) {
    file_entry& entry = file_entry_at(i);
    entry.in_use = 0;
    if (entry.file_number != 0) tables.open_numbers.erase(entry.file_number);
    tables.free_entries.push_back(i);
}

std::vector<int32_t> open_file_numbers() {
    std::vector<int32_t> numbers;
    numbers.reserve(tables.open_numbers.size());
    for (const auto& [number, entry] : tables.open_numbers)
        numbers.push_back(number);
    return numbers;
}

} // namespace tervala
