// Text line input from a numbered file over arbitrary bytes, checked against a byte-at-a-time
// model of the reading rules (CR, LF, CR LF and LF CR each one line break; a Ctrl-Z ends the file
// wherever it stands; a last line without a break is a line; then 62). The file lives in memory
// behind the platform file table, which hands its bytes out in chunks of a size the input picks
// (so that every buffer boundary gets crossed) and may fail every read from a chosen offset on.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "host/host_state.h"
#include "memory_file.h"
#include "services/runtime_error.h"
#include "services/sequential_file.h"
#include "text/rt_string.h"

using namespace tervala;
using tervala::fuzz::memory_file;

namespace {

memory_file& file = fuzz::the_memory_file;

// The reading rules one byte at a time, straight from their description.
struct model {
    enum : int { end = -1, failed = -2 };
    int64_t position = 0;
    bool at_end = false;
    int32_t error = 0;
    std::string target;

    int byte() {
        if (position >= file.size) {
            at_end = true;
            return end;
        }
        if (file.fail_at >= 0 && position >= file.fail_at) {
            if (error == 0) error = 75;
            return failed;
        }
        const uint8_t b = file.data[position++];
        at_end = false;
        if (b == 26) {
            --position;
            at_end = true;
            return end;
        }
        return b;
    }

    void open() {
        if (file.size == 0) return;
        if (file.fail_at == 0) {
            error = 75;
            return;
        }
        if (file.data[0] == 26) at_end = true;
    }

    void skip_line_break(int first) {
        const int d = byte();
        if (d < 0) return;
        if ((first == 10 && d == 13) || (first == 13 && d == 10)) {
            if (byte() < 0) return;
        }
        --position;
    }

    void line_input() {
        if (error != 0) return;
        std::string line;
        int c = byte();
        if (c == failed) return;
        if (c == end) {
            target.clear();
            error = 62;
            return;
        }
        for (;;) {
            if (c == end) break;
            if (c == 13 || c == 10) {
                skip_line_break(c);
                break;
            }
            line.push_back(static_cast<char>(c));
            c = byte();
            if (c == failed) return;
        }
        target = line;
    }

    int32_t at_end_test() const { return position >= file.size || at_end ? -1 : 0; }
};

rt_string* target_variable() {
    static rt_string* target = string_new(0, false);
    return target;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const uint8_t chunk = in.byte();
    const uint8_t failure = in.byte();
    const uint16_t fail_offset = in.value<uint16_t>();
    const std::string_view bytes = in.rest();

    file.data = reinterpret_cast<const uint8_t*>(bytes.data());
    file.size = static_cast<int64_t>(bytes.size());
    file.chunk = chunk == 0 ? int64_t{1} << 20 : chunk;
    file.fail_at = (failure & 0x80) != 0 && file.size > 0 ? fail_offset % file.size : -1;
    set_file_system(&fuzz::memory_files);
    error_state = {};
    host_state.event_pending = 0;

    rt_string* target = target_variable();
    model expected;
    expected.target = std::string(string_view_of(target));

    file_open("table.txt", 3, 0, 0, 1, 0, false);
    expected.open();
    FUZZ_CHECK(pending_error() == expected.error);
    if (pending_error() == 0) FUZZ_CHECK(file_at_end(1) == expected.at_end_test());

    // Every line, then the read past the end (or the first failure).
    for (int64_t k = 0; k <= file.size + 1 && pending_error() == 0; ++k) {
        file_line_input(1, target);
        expected.line_input();
        FUZZ_CHECK(pending_error() == expected.error);
        FUZZ_CHECK(string_view_of(target) == expected.target);
        if (pending_error() == 0) FUZZ_CHECK(file_at_end(1) == expected.at_end_test());
    }
    FUZZ_CHECK(pending_error() != 0);

    error_state = {};
    file_close(1, true);
    FUZZ_CHECK(pending_error() == 0);
    set_file_system(nullptr);
    return 0;
}
