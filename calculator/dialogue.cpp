// The calculator's dialogue: set-up, banner, temperature entry, the file-name prompt with the
// table loop, the key wait and the runtime-error handler.
#include "analysis/table_reader.h"
#include "calculator/calculator.h"
#include "calculator/screen_colours.h"
#include "calculator/step_lines.h"
#include "console/line_input.h"
#include "core/delay_seconds.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "core/version.h"
#include "host/program_end.h"
#include "platform/fp_environment.h"
#include "services/tone_stream.h"
#include "text/number_to_text.h"

namespace tervala {

namespace {

namespace L = step_line;

// Seconds the banner pauses after the window title is set and before the title lines are printed.
constexpr double banner_pause_s = 2;

// The file errors that mean the table could not be found or opened.
bool is_not_found(int32_t e) {
    // Only these three error numbers count as not found; any other file error at the open
    // checkpoint goes on to the general report.
    return e == error_number_of(error_code::file_not_found) ||
           e == error_number_of(error_code::permission_denied) ||
           e == error_number_of(error_code::path_not_found);
}

// The checkpoints passed while the blocks of a table are read.
bool in_table_blocks(double c) {
    // Checkpoints are doubles compared exactly. A past-end error counts as a format fault only at
    // these four, so the same error raised anywhere else gets the general report.
    return c == checkpoint::block_header_1 || c == checkpoint::block_header_2 ||
           c == checkpoint::block_header_3 || c == checkpoint::data_line;
}

} // namespace

// The vectors are declared before table and integration, so they are built first and the views see
// their final storage. Reordering these members would bind the views to vectors not yet
// constructed.
calculator_state::calculator_state()
    : gain_db(cell_array_size), cell_weight(cell_array_size), table{gain_db, cell_weight},
      column_sum(column_array_size), sky_sum(tilt_array_size),
      earth_sum(tilt_array_size), integration{column_sum, sky_sum, earth_sum} {}

// Clears key_text, then polls. Each read ends a step, so the statement event can run, and an empty
// read waits up to key_wait_limit before trying again. It returns only once key_text holds a
// non-empty text.
void calculator::wait_for_key() {
    v_->key_text.clear();
    for (;;) {
        const std::optional<key_entry> key = rt_->con.keys.read_key();
        v_->key_text = key ? key_text(*key) : std::string();
        step_end(L::key_wait);
        if (!v_->key_text.empty()) return;
        rt_->con.keys.wait_for_key(key_wait_limit);
    }
}

// The light-red message, key prompt and key wait after a rejected entry; clears the screen.
void calculator::reject_entry(std::string_view message, int32_t line) {
    beep(rt_->tones);
    empty_line(line);
    say_in_colour(colour::alarm, message, line);
    empty_line(line);
    say_in_colour(colour::hint, " Press any key to continue!", line, false);
    wait_for_key();
    // The screen is cleared after the key, so the repeated prompt starts on a fresh page.
    rt_->con.page.clear_screen();
    step_end(line);
}

// A prompt, "? " and line entry of one single-precision number.
void calculator::enter_temperature(std::string_view prompt, float& target, int32_t prompt_line,
                                   int32_t input_line_number) {
    say_no_end(prompt, prompt_line);
    rt_->con.page.print_text("? ", false);
    // The one input variable points at target, so the parsed number lands straight in the caller's
    // field, t_sky or t_earth.
    const input_variable variable{&target};
    input_line(rt_->con, {&variable, 1}, true);
    step_end(input_line_number);
    park_if_stopping();
}

void calculator::banner() {
    rt_->con.page.clear_screen();
    step_end(L::banner);
    rt_->caption.set("Tervala v" + std::string(version) +
                     ": G/T computed with noise sphere rotation");
    step_end(L::banner);
    delay_seconds(banner_pause_s);
    step_end(L::banner_pause);
    say_in_colour(colour::table,
                  " Tervala_V" + std::string(version_major) + "-" + std::string(version_minor),
                  L::banner);
    say(" G/T computation from Far Field Table by Quorvin with Dalmesh and Yettrin", L::banner);
    empty_line(L::banner);
}

void calculator::sky_temperature() {
    calculator_state& v = *v_;
    for (;;) {
        enter_temperature(" Enter   Sky Temperature (K)", v.t_sky, L::sky_prompt, L::sky_input);
        // Zero is accepted and echoed as a hint line. Only negatives and values above
        // highest_temperature_k loop back to the prompt, so 9999999 passes and 10000000 is asked
        // again.
        if (v.t_sky == 0)
            say_in_colour(colour::hint, "         Sky Temperature (K)= 0", L::sky_checks);
        if (v.t_sky < 0) {
            reject_entry(" Sky temperature must be >= 0 K", L::sky_checks);
            continue;
        }
        if (v.t_sky > highest_temperature_k) {
            reject_entry(" Sky temperature too high ... must be <= 9,999,999 K", L::sky_checks);
            continue;
        }
        return;
    }
}

void calculator::earth_temperature() {
    calculator_state& v = *v_;
    for (;;) {
        enter_temperature(" Enter Earth Temperature (K)", v.t_earth, L::earth_prompt,
                          L::earth_input);
        if (v.t_earth == 0)
            say_in_colour(colour::hint, "       Earth Temperature (K)= 0", L::earth_checks);
        // An empty view means no fault, which ends the loop; otherwise the entry is rejected and
        // asked again.
        std::string_view message;
        if (v.t_earth < 0)
            message = " Earth temperature must be >= 0 K";
        else if (v.t_earth > highest_temperature_k)
            message = " Earth temperature too high ... must be <= 9,999,999 K";
        if (message.empty()) break;
        reject_entry(message, L::earth_checks);
        // The banner is not shown again; the sky temperature stands above the new prompt.
        say_no_end("         Sky Temperature (K):", L::earth_checks);
        say_number_no_end(string_from_single(v.t_sky), L::earth_checks);
        empty_line(L::earth_checks);
    }
    empty_line(L::earth_checks);
}

void calculator::enter_file_name() {
    say_in_colour(colour::hint, " Close Tervala by clicking (x) in frame or", L::file_prompt);
    say_no_end(" Enter FFTab's file name  _ _ _ .txt", L::file_prompt);
    rt_->con.page.print_text("? ", false);
    const input_variable variable{&v_->fftab_name};
    input_line(rt_->con, {&variable, 1}, true);
    step_end(L::file_input);
    park_if_stopping();
}

// The table loop: asks for a table name, reads and integrates the table and shows the results,
// for ever. The error handler comes back here after a table that was not found.
void calculator::file_prompt_loop() {
    for (;;) {
        enter_file_name();
        step_end(L::file_checks);
        // An empty name is rejected before any file is touched.
        if (v_->fftab_name.empty()) {
            reject_entry(" You did not set any FFtab file name", L::file_checks);
            continue;
        }
        // The order matters: the losses need the loaded table, and the results need the losses. An
        // error raised in any of these leaves for the handler.
        check_resolution();
        load_table();
        compute_losses();
        show_results();
    }
}

void calculator::error_handler() {
    const int32_t e = error_number();
    const double c = error_checkpoint();
    // A not-found error counts only at the table_open checkpoint. If resume_to_label is false, the
    // step ends and control falls through to the format test and then the general report.
    if (is_not_found(e) && c == checkpoint::table_open) {
        reject_entry(" The FF Table file has not been found!", L::handler_not_found);
        if (resume_to_label()) file_prompt_loop();
        step_end(L::handler_not_found);
    }
    // Running past the end of the file inside the table blocks means a malformed table; that
    // message ends the program.
    if (e == error_number_of(error_code::input_past_end_of_file) && in_table_blocks(c))
        end_with_table_message(" The FF Table file is not in accordance with the right format",
                               " (number of lines and/or content of lines).", L::handler_format);
    // Any other error is printed as "Error", its number, "at line" and the step line, and the
    // program exits after a key.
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

void calculator::main(runtime& rt) {
    // v_ is null only on the first entry, so precision, the runtime pointer and the variables are
    // set once. Re-entries for the handler keep them.
    if (!v_) {
        use_extended_precision();
        rt_ = &rt;
        v_ = std::make_unique<calculator_state>();
    }
    // On a re-entry for a runtime error the handler runs instead of the dialogue and never returns
    // here.
    if (handler_entry_test()) error_handler();
    // The handler is installed only after the entry test. The dialogue then runs in order and ends
    // in file_prompt_loop, which never returns.
    install_error_handler();
    step_end(L::install_handler);
    banner();
    sky_temperature();
    earth_temperature();
    file_prompt_loop();
}

} // namespace tervala
