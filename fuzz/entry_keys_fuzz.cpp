// Line entry driven by keystrokes: the input picks the variables of one or more line entries
// (singles and strings) and is then typed into them key by key through the real line editor,
// with the real entry rules as its check. Every line the editor keeps must split and suit its
// variable, an accepted single must be the nearest single to the typed decimal, and each key
// must do what line entry promises: a printable key is echoed and kept or taken back at once,
// Backspace shortens the line, Tab owes spaces up to the next multiple of eight, the bell is
// echoed, other control keys change nothing, and Enter ends the line as it stands.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/entry_rules.h"
#include "console/line_editor.h"
#include "fuzz_input.h"
#include "platform/key_codes.h"

using namespace tervala;

namespace {

enum class variable { single, string };

struct entry {
    int32_t count;
    variable variables[3];
};

// A decimal the C library reads whole: sign, digits, point, digits, exponent.
bool plain_decimal(std::string_view t) {
    std::size_t k = 0;
    if (k < t.size() && t[k] == '-') ++k;
    const auto digits = [&] {
        const std::size_t from = k;
        while (k < t.size() && t[k] >= '0' && t[k] <= '9')
            ++k;
        return k > from;
    };
    const bool integer_part = digits();
    bool fraction_part = false;
    if (k < t.size() && t[k] == '.') {
        ++k;
        fraction_part = digits();
    }
    if (!integer_part && !fraction_part) return false;
    if (k < t.size() && (t[k] == 'E' || t[k] == 'e')) {
        ++k;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        if (!digits()) return false;
    }
    return k == t.size();
}

// The check line entry makes after every key: the line splits, and its last item suits its
// variable.
bool line_valid(const entry& e, std::string_view line) {
    const auto item = split_entry_line(line, e.count);
    if (!item) return false;
    FUZZ_CHECK(item->number >= 1 && item->number <= e.count);
    if (e.variables[item->number - 1] == variable::string) return true;
    const auto value = parse_single_item(item->text);
    if (!value) return false;
    FUZZ_CHECK(std::isfinite(*value));
    if (plain_decimal(item->text)) FUZZ_CHECK(*value == std::strtof(item->text.c_str(), nullptr));
    return true;
}

bool ignored_control(uint8_t key) {
    return (key >= 10 && key <= 12) || (key >= 28 && key <= 31);
}

// One line entry: keys until Enter or the input's end.
void type_line(const entry& e, fuzz::fuzz_input& in) {
    FUZZ_CHECK(line_valid(e, ""));
    line_editor editor([&e](std::string_view line) { return line_valid(e, line); });
    const line_edit first = editor.start();
    FUZZ_CHECK(editor.line().empty() && !first.redraw && !first.done);
    int32_t owed_spaces = 0;
    for (;;) {
        const std::string before = editor.line();
        std::optional<uint8_t> key = editor.owed_key();
        FUZZ_CHECK(key.has_value() == (owed_spaces > 0));
        if (key) {
            FUZZ_CHECK(*key == ' ');
            --owed_spaces;
        } else {
            if (in.empty()) return;
            key = in.byte();
        }
        const line_edit edit = editor.take(*key);
        const std::string& after = editor.line();
        FUZZ_CHECK(edit.done == (*key == key_code::enter));
        FUZZ_CHECK(edit.bell == (*key == key_code::bell));
        if (edit.done) {
            FUZZ_CHECK(after == before && !edit.echo && !edit.redraw);
            return;
        }
        if (*key == key_code::backspace) {
            // Taken back to a shorter valid line, which is a start of the old one.
            FUZZ_CHECK(before.empty()
                           ? after.empty() && !edit.redraw
                           : after.size() < before.size() &&
                                 before.compare(0, after.size(), after) == 0 && edit.redraw);
            FUZZ_CHECK(!edit.echo && line_valid(e, after));
        } else if (*key == key_code::tab) {
            owed_spaces = 8 - static_cast<int32_t>(before.size() % 8);
            FUZZ_CHECK(after == before && !edit.echo && !edit.redraw);
        } else if (*key == key_code::bell || ignored_control(*key) ||
                   before.size() == longest_entry_line) {
            FUZZ_CHECK(after == before && !edit.echo && !edit.redraw);
        } else {
            // Echoed, then kept when the longer line is valid, else taken back at once.
            FUZZ_CHECK(edit.echo && edit.echoed == *key);
            const std::string typed = before + static_cast<char>(*key);
            if (line_valid(e, typed))
                FUZZ_CHECK(after == typed && !edit.redraw);
            else
                FUZZ_CHECK(after == before && edit.redraw);
        }
        // Every line kept is valid: the one before was, and a changed one was checked above.
        FUZZ_CHECK(after.size() <= longest_entry_line);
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
            e.variables[i] =
                ((choice + i * (shape >> 2)) & 1) != 0 ? variable::string : variable::single;
        type_line(e, in);
    }
    return 0;
}
