// Logics for the keyboard's real-program tests: line entry, keys read one at a time under the
// pause key, and a long timed pause.
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/line_input.h"
#include "core/delay_seconds.h"
#include "core/statement_event.h"
#include "platform/clock.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

[[noreturn]] void idle_steps() {
    for (;;) {
        sleep_ms(10);
        step_end(1);
    }
}

// Two entries, a single-precision number and a string, each shown back after Enter.
void line_entry_logic(runtime& rt, const std::vector<std::string>&) {
    rt.caption.set("Line entry");
    step_end(1);
    text_page& page = rt.con.page;
    float number = 0;
    std::string text;
    page.print_text("Number", true);
    page.print_text("? ", false);
    const input_variable number_variable{&number};
    input_line(rt.con, {&number_variable, 1}, true);
    park_if_stopping();
    char shown[64];
    std::snprintf(shown, sizeof shown, "number=%g", static_cast<double>(number));
    page.print_text(shown, true);
    page.print_text("Text", true);
    page.print_text("? ", false);
    const input_variable text_variable{&text};
    input_line(rt.con, {&text_variable, 1}, true);
    park_if_stopping();
    page.print_text("text=" + text, true);
    step_end(2);
    idle_steps();
}

// A key as read: a printable character as itself, any other as <code>, an extended key as
// <0;scan code>.
std::string describe(const key_entry& key) {
    const std::string text = key_text(key);
    const auto first = static_cast<uint8_t>(text[0]);
    if (text.size() == 2) return "<0;" + std::to_string(static_cast<uint8_t>(text[1])) + ">";
    if (first >= 32 && first < 127) return text;
    return "<" + std::to_string(first) + ">";
}

// Counts its steps on row 1 and shows on row 3 every key it reads.
void key_counter_logic(runtime& rt, const std::vector<std::string>&) {
    rt.caption.set("Key counter");
    text_page& page = rt.con.page;
    std::string keys;
    for (int32_t step = 1;; ++step) {
        if (const std::optional<key_entry> key = rt.con.keys.read_key()) keys += describe(*key);
        page.locate_cursor(1, 1);
        page.print_text("steps " + std::to_string(step), false);
        page.locate_cursor(3, 1);
        page.print_text("keys " + keys, false);
        sleep_ms(5);
        step_end(step);
    }
}

// A pause of 100 seconds.
void long_delay_logic(runtime& rt, const std::vector<std::string>&) {
    rt.caption.set("Long delay");
    step_end(1);
    rt.con.page.print_text("waiting", false);
    delay_seconds(100);
    step_end(2);
    rt.con.page.print_text(" done", false);
    idle_steps();
}

const test_logic_registration line_entry{"line_entry", &line_entry_logic};
const test_logic_registration key_counter{"key_counter", &key_counter_logic};
const test_logic_registration long_delay{"long_delay", &long_delay_logic};

} // namespace
} // namespace tervala::test
