/*
 * Converts between runtime strings and the file calls: names go in as string views, and read lines
 * come back as new runtime strings.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "services/runtime_error.h"
#include "services/sequential_file.h"

namespace tervala {

void file_open(const rt_string* name, int32_t mode, int32_t access, int32_t lock, int32_t number,
               int64_t record_length, bool record_length_given) {
    // A null name is passed on as the empty view.
    std::string_view text = name != nullptr ? string_view_of(name) : std::string_view{};
    file_open(text, mode, access, lock, number, record_length, record_length_given);
}

void file_line_input(int32_t number, rt_string* target) {
    const std::string* read = file_read_line(number);
    // When no line comes back, target is left unchanged.
    if (read == nullptr) return;
    const std::string& line = *read;
    if (line.size() > static_cast<std::size_t>(INT32_MAX)) {
        raise_error(14);
        return;
    }
    rt_string* text = string_new(static_cast<uint32_t>(line.size()), true);
    // An empty line is assigned as a zero-length string with no copy.
    if (!line.empty()) std::memcpy(text->data, line.data(), line.size());
    string_assign(target, text);
}

} // namespace tervala
