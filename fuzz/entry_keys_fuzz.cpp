// Line-entry validation driven by keystrokes: the input picks the variables of one or more line
// entries and then is typed into them key by key, with the entry's own editing (backspace, tab
// spaces, ignored control keys, the 255-character limit, taking back a keystroke that makes the
// line invalid). Every line the entry keeps must split and validate, the empty line always must,
// and an accepted decimal integer must hold exactly the typed value.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/entry_rules.h"
#include "fuzz_input.h"

using namespace tervala;

namespace {

constexpr uint32_t variable_types[] = {
    entry_type::single_real,
    entry_type::double_real,
    entry_type::extended_real,
    entry_type::variable_string,
    8,
    16,
    32,
    64,
    entry_type::is_unsigned | 8,
    entry_type::is_unsigned | 16,
    entry_type::is_unsigned | 32,
    entry_type::is_unsigned | 64,
};
constexpr std::size_t type_count = sizeof variable_types / sizeof variable_types[0];
constexpr std::size_t max_line = 255;

struct entry {
    int32_t count;
    uint32_t types[3];
};

// The line's validity as line entry judges it: it splits, and its last item suits its variable.
bool line_valid(const entry& e, const std::string& line) {
    const auto item = split_entry_line(line, e.count);
    if (!item) return false;
    FUZZ_CHECK(item->number >= 1 && item->number <= e.count);
    const uint32_t type = e.types[item->number - 1];
    if ((type & entry_type::is_string) != 0) return true;
    const auto bytes = parse_number_item(item->text, type);
    if (!bytes) return false;

    // A plain decimal integer that was accepted holds exactly its value.
    const std::string& t = item->text;
    const bool decimal = (type & entry_type::is_real) == 0 && !t.empty() && t[0] != '&' &&
                         t != "-" && t.find_first_not_of("-0123456789") == std::string::npos;
    if (decimal) {
        const std::size_t size = number_size(type);
        const bool is_unsigned = (type & entry_type::is_unsigned) != 0;
        errno = 0;
        char* end = nullptr;
        if (is_unsigned) {
            FUZZ_CHECK(t[0] != '-');
            const unsigned long long v = std::strtoull(t.c_str(), &end, 10);
            FUZZ_CHECK(errno == 0 && *end == '\0');
            unsigned long long stored = 0;
            std::memcpy(&stored, bytes->bytes, size);
            FUZZ_CHECK(stored == v);
            FUZZ_CHECK(size == 8 || v < (1ull << (8 * size)));
        } else {
            const long long v = std::strtoll(t.c_str(), &end, 10);
            FUZZ_CHECK(errno == 0 && *end == '\0');
            long long stored = 0;
            std::memcpy(&stored, bytes->bytes, size);
            if (size < 8) {
                const int shift = static_cast<int>(64 - 8 * size); // sign-extend
                stored = static_cast<long long>(static_cast<unsigned long long>(stored) << shift) >>
                         shift;
                const long long limit = 1ll << (8 * size - 1);
                FUZZ_CHECK(v >= -limit && v <= limit - 1);
            }
            FUZZ_CHECK(stored == v);
        }
    }
    return true;
}

// One line entry: keys until Enter or the input's end.
void type_line(const entry& e, fuzz::fuzz_input& in) {
    FUZZ_CHECK(line_valid(e, ""));
    std::string accepted;
    std::string candidate;
    int pending_tabs = 0;
    for (;;) {
        // Step 1, with take-back: drop the last character until the line is valid again.
        while (!line_valid(e, accepted)) {
            FUZZ_CHECK(!accepted.empty());
            accepted.pop_back();
        }
        candidate = accepted;
        FUZZ_CHECK(candidate.size() <= max_line);

        char key;
        if (pending_tabs > 0) {
            key = ' ';
            --pending_tabs;
        } else {
            if (in.empty()) return;
            key = static_cast<char>(in.byte());
        }
        switch (key) {
        case 7:
        case 10:
        case 11:
        case 12:
        case 28:
        case 29:
        case 30:
        case 31:
            break;
        case 9:
            pending_tabs = 8 - static_cast<int>(candidate.size() % 8);
            break;
        case 13:
            return;
        case 8:
            if (!accepted.empty()) accepted.pop_back();
            break;
        default:
            if (candidate.size() >= max_line) break;
            candidate.push_back(key);
            accepted = candidate;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    while (!in.empty()) {
        const uint8_t shape = in.byte();
        entry e{};
        e.count = 1 + (shape & 3) % 3;
        const uint8_t choice = in.byte();
        for (int i = 0; i < e.count; ++i)
            e.types[i] = variable_types[(choice + i * (shape >> 2)) % type_count];
        type_line(e, in);
    }
    return 0;
}
