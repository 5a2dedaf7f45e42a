// Sequential line input from the input file over arbitrary bytes, checked against a
// byte-at-a-time model of the reading rules (CR, LF, CR LF and LF CR each one line break; a
// Ctrl-Z ends the file wherever it stands; a last line without a break is a line; then 62). The
// file lives in memory behind the platform file table, which hands its bytes out in chunks of a
// size the input picks and may fail every read from a chosen offset on: the whole file is read
// at open, so such a failure is error 75 there and leaves the file closed.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "fuzz_input.h"
#include "memory_file.h"
#include "services/sequential_file.h"

using namespace tervala;

namespace {

constexpr char cr = 13, lf = 10, ctrl_z = 26;

// The reading rules one byte at a time, straight from their description.
std::vector<std::string_view> model_lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    const std::size_t end = std::min(bytes.find(ctrl_z), bytes.size());
    std::size_t k = 0;
    while (k < end) {
        const std::size_t start = k;
        while (k < end && bytes[k] != cr && bytes[k] != lf)
            ++k;
        lines.push_back(bytes.substr(start, k - start));
        if (k < end) {
            const char first = bytes[k++];
            if (k < end && bytes[k] == (first == cr ? lf : cr)) ++k;
        }
    }
    return lines;
}

void clear_errors() {
    reset_error_state();
    host_state.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const uint8_t chunk = in.byte();
    const uint8_t failure = in.byte();
    const uint16_t fail_offset = in.value<uint16_t>();
    const std::string_view bytes = in.rest();

    fuzz::memory_file& file = fuzz::the_memory_file;
    file.data = reinterpret_cast<const uint8_t*>(bytes.data());
    file.size = static_cast<int64_t>(bytes.size());
    file.chunk = chunk == 0 ? int64_t{1} << 20 : chunk;
    file.fail_at = (failure & 0x80) != 0 && file.size > 0 ? fail_offset % file.size : -1;
    set_file_system(&fuzz::memory_files);
    clear_errors();

    sequential_file file_input;
    file_input.open_input("table.txt");
    if (file.fail_at >= 0) {
        FUZZ_CHECK(pending_error() == error_code::path_file_access_error);
        clear_errors();
        file_input.line_input(); // the file stayed closed
        FUZZ_CHECK(pending_error() == error_code::bad_file_name_or_number);
    } else {
        FUZZ_CHECK(!error_pending());
        const std::vector<std::string_view> expected = model_lines(bytes);
        std::vector<std::string_view> lines;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            lines.push_back(file_input.line_input());
            FUZZ_CHECK(!error_pending());
            FUZZ_CHECK(lines.back() == expected[k]);
        }
        FUZZ_CHECK(file_input.line_input().empty());
        FUZZ_CHECK(pending_error() == error_code::input_past_end_of_file);
        // The lines handed out stay valid until the file is closed.
        FUZZ_CHECK(lines == expected);
    }

    clear_errors();
    file_input.close();
    FUZZ_CHECK(!error_pending());
    set_file_system(nullptr);
    return 0;
}
