// Logics for the keyboard's real-program tests: line entry, keys read one at a time under the
// pause key, and a long timed pause.
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/delay_seconds.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/print_text.h"
#include "console/screen_control.h"
#include "host/host_state.h"
#include "host/program_thread.h"
#include "host/statement_event.h"
#include "host/window_title.h"
#include "platform/clock.h"
#include "test_logics.h"
#include "text/rt_string.h"

namespace tervala::test {
namespace {

void at(int row, int col) {
    locate_cursor(row, col, 0, 0, 0, locate_row_given | locate_col_given);
}

[[noreturn]] void idle_steps() {
    for (;;) {
        sleep_ms(10);
        step_end(1);
    }
}

// Two entries, a single-precision number and a string, each shown back after Enter.
void line_entry_logic() {
    set_window_title("Line entry");
    step_end(1);
    float number = 0;
    rt_string* text = string_new(0, false);
    print_bytes("Number", true);
    print_bytes("? ", false);
    input_variables[1] = {&number, entry_type::single_real};
    input_line(1, true);
    if (host_state.stop_now.load() != 0) park_program_thread();
    char shown[64];
    std::snprintf(shown, sizeof shown, "number=%g", static_cast<double>(number));
    print_bytes(shown, true);
    print_bytes("Text", true);
    print_bytes("? ", false);
    input_variables[1] = {text, entry_type::variable_string};
    input_line(1, true);
    if (host_state.stop_now.load() != 0) park_program_thread();
    print_bytes("text=" + std::string(string_view_of(text)), true);
    step_end(2);
    idle_steps();
}

// A key as read: a printable character as itself, any other as <code>, an extended key as
// <0;scan code>.
std::string key_text(const rt_string* key) {
    const auto first = static_cast<uint8_t>(key->data[0]);
    if (key->length == 2) return "<0;" + std::to_string(static_cast<uint8_t>(key->data[1])) + ">";
    if (first >= 32 && first < 127) return std::string(1, static_cast<char>(first));
    return "<" + std::to_string(first) + ">";
}

// Counts its steps on row 1 and shows on row 3 every key it reads.
void key_counter_logic() {
    set_window_title("Key counter");
    std::string keys;
    for (int32_t step = 1;; ++step) {
        rt_string* key = read_key();
        if (key->length != 0) keys += key_text(key);
        string_free(key);
        at(1, 1);
        print_bytes("steps " + std::to_string(step), false);
        at(3, 1);
        print_bytes("keys " + keys, false);
        sleep_ms(5);
        step_end(step);
    }
}

// A pause of 100 seconds.
void long_delay_logic() {
    set_window_title("Long delay");
    step_end(1);
    print_bytes("waiting", false);
    delay_seconds(100);
    step_end(2);
    print_bytes(" done", false);
    idle_steps();
}

const test_logic_registration line_entry{"line_entry", &line_entry_logic};
const test_logic_registration key_counter{"key_counter", &key_counter_logic};
const test_logic_registration long_delay{"long_delay", &long_delay_logic};

} // namespace
} // namespace tervala::test
