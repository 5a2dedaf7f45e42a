// The report's in-memory line splitter over arbitrary bytes, checked against the runtime's own
// sequential line input reading the same bytes (through the platform file table, from memory):
// the same lines in the same order, and no line where line input raises "Input past end of
// file". No line handed out may hold a CR, an LF or a Ctrl-Z, and each must lie inside the text.
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "host/host_state.h"
#include "memory_file.h"
#include "services/runtime_error.h"
#include "services/sequential_file.h"
#include "services/text_lines.h"
#include "text/rt_string.h"

using namespace tervala;

namespace {

rt_string* target_variable() {
    static rt_string* target = string_new(0, false);
    return target;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const uint8_t chunk = in.byte();
    const std::string_view bytes = in.rest();

    fuzz::the_memory_file = {};
    fuzz::the_memory_file.data = reinterpret_cast<const uint8_t*>(bytes.data());
    fuzz::the_memory_file.size = static_cast<int64_t>(bytes.size());
    fuzz::the_memory_file.chunk = chunk == 0 ? int64_t{1} << 20 : chunk;
    set_file_system(&fuzz::memory_files);
    error_state = {};
    host_state.event_pending = 0;
    file_open("table.txt", 3, 0, 0, 1, 0, false);
    FUZZ_CHECK(pending_error() == 0);

    rt_string* target = target_variable();
    text_lines lines(bytes);
    std::string_view line;
    long count = 0;
    // Every line, then one more read past the end on both sides.
    for (std::size_t k = 0; k <= bytes.size() + 1; ++k) {
        const bool has_line = lines.next(line);
        file_line_input(1, target);
        const bool runtime_has_line = pending_error() == 0;
        FUZZ_CHECK(has_line == runtime_has_line);
        if (!has_line) {
            FUZZ_CHECK(pending_error() == 62);
            break;
        }
        ++count;
        FUZZ_CHECK(lines.count() == count);
        FUZZ_CHECK(line == string_view_of(target));
        FUZZ_CHECK(line.find_first_of("\r\n\x1a") == std::string_view::npos);
        FUZZ_CHECK(line.data() >= bytes.data() &&
                   line.data() + line.size() <= bytes.data() + bytes.size());
    }
    FUZZ_CHECK(!lines.next(line));
    FUZZ_CHECK(lines.count() == count);

    error_state = {};
    file_close(1, true);
    set_file_system(nullptr);
    return 0;
}
