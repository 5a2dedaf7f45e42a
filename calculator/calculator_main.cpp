// The calculator's dialogue: set-up, banner, temperature entry, the file-name prompt with the
// table loop, the key wait and the runtime-error handler.
#include "calculator/calculator_main.h"

#include <fpu_control.h>

#include "calculator/calculator_state.h"
#include "calculator/calculator_steps.h"
#include "calculator/screen_text.h"
#include "calculator/step_lines.h"
#include "console/delay_seconds.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/print_text.h"
#include "console/screen_control.h"
#include "host/host_state.h"
#include "host/program_end.h"
#include "host/program_thread.h"
#include "host/statement_event.h"
#include "host/window_title.h"
#include "platform/clock.h"
#include "services/beep.h"
#include "services/floating_point_signal.h"
#include "services/runtime_error.h"
#include "text/number_to_text.h"
#include "text/string_functions.h"

namespace tervala {

namespace {

constexpr float highest_temperature = 9999999.0f;

// x87 precision control to a 64-bit mantissa, exception masks unchanged: long double arithmetic
// is then carried out in full extended precision.
void set_extended_precision() {
    fpu_control_t word;
    _FPU_GETCW(word);
    word = static_cast<fpu_control_t>((word & ~_FPU_EXTENDED) | _FPU_EXTENDED);
    _FPU_SETCW(word);
}

// Parks the program thread when the exit sequence asked for it during a line entry.
void park_if_stopping() {
    if (host_state.stop_now.load() != 0) park_program_thread();
}

// The light-red message, key prompt and key wait after a rejected entry; clears the screen.
void reject_entry(const char* message, int32_t line) {
    beep();
    empty_line(line);
    say_in_colour(colour::alarm, message, line);
    empty_line(line);
    say_in_colour(colour::hint, " Press any key to continue!", line, false);
    wait_for_key();
    clear_screen();
    step_end(line);
}

// Line entry of one variable of the given type.
void enter_variable(void* variable, uint32_t type) {
    input_variables[1] = {variable, type};
    input_line(1, true);
}

// A prompt, "? " and line entry of one single-precision number.
void enter_temperature(const char* prompt, float& target, int32_t prompt_line,
                       int32_t input_line_no) {
    say_no_end(prompt, prompt_line);
    print_bytes("? ", false);
    enter_variable(&target, entry_type::single_real);
    step_end(input_line_no);
    park_if_stopping();
}

void banner() {
    namespace L = step_line;
    clear_screen();
    step_end(L::banner);
    set_window_title(string_new_literal("Tervala v1.56: G/T computed with noise sphere rotation"));
    string_cleanup(0, 0);
    step_end(L::banner);
    delay_seconds(2);
    step_end(L::banner_pause);
    say_in_colour(colour::table, " Tervala_V1-56", L::banner);
    say(" G/T computation from Far Field Table by Quorvin with Dalmesh and Yettrin", L::banner);
    empty_line(L::banner);
}

void sky_temperature() {
    namespace L = step_line;
    calculator_state& v = calculator_vars();
    for (;;) {
        enter_temperature(" Enter   Sky Temperature (K)", v.t_sky, L::sky_prompt, L::sky_input);
        if (v.t_sky == 0) {
            say_in_colour(colour::hint, "         Sky Temperature (K)= 0", L::sky_checks);
        }
        if (v.t_sky < 0) {
            reject_entry(" Sky temperature must be >= 0 K", L::sky_checks);
            continue;
        }
        if (v.t_sky > highest_temperature) {
            reject_entry(" Sky temperature too high ... must be <= 9,999,999 K", L::sky_checks);
            continue;
        }
        return;
    }
}

void earth_temperature() {
    namespace L = step_line;
    calculator_state& v = calculator_vars();
    for (;;) {
        enter_temperature(" Enter Earth Temperature (K)", v.t_earth, L::earth_prompt,
                          L::earth_input);
        if (v.t_earth == 0) {
            say_in_colour(colour::hint, "       Earth Temperature (K)= 0", L::earth_checks);
        }
        const char* message = nullptr;
        if (v.t_earth < 0)
            message = " Earth temperature must be >= 0 K";
        else if (v.t_earth > highest_temperature)
            message = " Earth temperature too high ... must be <= 9,999,999 K";
        if (!message) break;
        reject_entry(message, L::earth_checks);
        // The banner is not shown again; the sky temperature stands above the new prompt.
        say_no_end("         Sky Temperature (K):", L::earth_checks);
        say_number_no_end(string_from_single(v.t_sky), L::earth_checks);
        empty_line(L::earth_checks);
    }
    empty_line(L::earth_checks);
}

// The table loop: asks for a table name, reads and integrates the table and shows the results,
// for ever. The error handler comes back here after a table that was not found.
[[noreturn]] void file_prompt_loop() {
    namespace L = step_line;
    calculator_state& v = calculator_vars();
    for (;;) {
        say_in_colour(colour::hint, " Close Tervala by clicking (x) in frame or", L::file_prompt);
        say_no_end(" Enter FFTab's file name  _ _ _ .txt", L::file_prompt);
        print_bytes("? ", false);
        enter_variable(v.fftab_name, entry_type::variable_string);
        step_end(L::file_input);
        park_if_stopping();
        v.name_length = static_cast<int16_t>(v.fftab_name->length);
        step_end(L::file_checks);
        if (v.name_length == 0) {
            reject_entry(" You did not set any FFtab file name", L::file_checks);
            continue;
        }
        check_resolution();
        load_table();
        compute_losses();
        show_results();
    }
}

[[noreturn]] void error_handler() {
    namespace L = step_line;
    const int32_t e = error_number();
    const double c = error_checkpoint();
    if ((e == 53 || e == 70 || e == 76) && c == 20) {
        reject_entry(" The FF Table file has not been found!", L::handler_not_found);
        if (resume_to_label()) file_prompt_loop();
        step_end(L::handler_not_found);
    }
    if (e == 62 && (c == 100 || c == 110 || c == 120 || c == 130))
        end_with_table_message(" The FF Table file is not in accordance with the right format",
                               " (number of lines and/or content of lines).", L::handler_format);
    use_colour(colour::alarm, L::handler_report);
    say_no_end("Error", L::handler_report);
    say_number_no_end(string_from_uint32(static_cast<uint32_t>(e)), L::handler_report);
    say_no_end("at line", L::handler_report);
    say_number_no_end(string_from_int32(error_step_line()), L::handler_report);
    empty_line(L::handler_report);
    empty_line(L::handler_report);
    say_in_colour(colour::hint, " Press any key to close the windows!", L::handler_report, false);
    wait_for_key();
    exit_program();
}

} // namespace

// As often as line entry looks for keys: quick to the eye, and an idle wait stays cheap.
constexpr uint32_t key_poll_ms = 10;

void wait_for_key() {
    calculator_state& v = calculator_vars();
    v.key_text = string_assign(v.key_text, string_new_literal("", 0));
    for (;;) {
        v.key_text = string_assign(v.key_text, read_key());
        step_end(step_line::key_wait);
        if (v.key_text->length != 0) return;
        sleep_ms(key_poll_ms);
    }
}

void calculator_main() {
    static bool first_entry = true;
    if (first_entry) set_extended_precision();
    install_floating_point_signal_handler();
    if (first_entry) {
        create_calculator_state();
        first_entry = false;
    }
    if (handler_entry_test()) error_handler();
    error_state.installed_error_handler = 1;
    step_end(step_line::install_handler);
    banner();
    sky_temperature();
    earth_temperature();
    file_prompt_loop();
}

} // namespace tervala
