// The line splitter over arbitrary bytes, checked against a plain byte-by-byte statement of the
// line rules: CR, LF, CR LF and LF CR end a line, a Ctrl-Z or the end ends the last one, and a
// text used up (or standing at a Ctrl-Z) has no further line. No line handed out may hold a CR,
// an LF or a Ctrl-Z, and each must lie inside the text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "text/text_lines.h"

using namespace tervala;

namespace {

constexpr char cr = 13, lf = 10, ctrl_z = 26;

// The lines of bytes, one byte at a time.
std::vector<std::string> reference_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != ctrl_z) {
        std::string line;
        while (i < bytes.size() && bytes[i] != cr && bytes[i] != lf && bytes[i] != ctrl_z)
            line += bytes[i++];
        if (i < bytes.size() && (bytes[i] == cr || bytes[i] == lf)) {
            const char first = bytes[i++];
            const char pair = first == cr ? lf : cr;
            if (i < bytes.size() && bytes[i] == pair) ++i;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const std::string_view bytes = in.rest();
    const std::vector<std::string> expected = reference_lines(bytes);

    text_lines lines(bytes);
    std::string_view line;
    std::size_t count = 0;
    while (lines.next(line)) {
        FUZZ_CHECK(count < expected.size());
        FUZZ_CHECK(line == expected[count]);
        FUZZ_CHECK(line.find_first_of("\r\n\x1a") == std::string_view::npos);
        FUZZ_CHECK(line.data() >= bytes.data() &&
                   line.data() + line.size() <= bytes.data() + bytes.size());
        ++count;
        FUZZ_CHECK(lines.count() == static_cast<long>(count));
    }
    FUZZ_CHECK(count == expected.size());
    FUZZ_CHECK(!lines.next(line));
    return 0;
}
