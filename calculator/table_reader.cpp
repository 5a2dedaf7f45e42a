// The far-field table reader of the program logic: the file operations, checkpoints, messages
// and progress lines around the line rules of far_field.h.
#include "calculator/calculator_state.h"
#include "calculator/calculator_steps.h"
#include "calculator/screen_text.h"
#include "calculator/step_lines.h"
#include "calculator/table_bytes.h"
#include "console/delay_seconds.h"
#include "host/program_end.h"
#include "host/statement_event.h"
#include "host/window_title.h"
#include "services/beep.h"
#include "services/runtime_error.h"
#include "services/sequential_file.h"
#include "text/string_functions.h"
#include "text/string_to_number.h"

namespace tervala {

namespace {

constexpr int32_t table_file = 1;
constexpr int32_t input_mode = 3;

// All table opens, reads and closes use file number table_file, so the check and the load reuse
// one file.
void close_table(int32_t line) {
    file_close(table_file, true);
    step_end(line);
}

void open_table(int32_t line) {
    file_open(calculator_vars().fftab_name, input_mode, 0, 0, table_file, 0, false);
    step_end(line);
}

// Each line read ends its own step, so a read that fails is reported with the step line passed in.
void read_line(rt_string* target, int32_t line) {
    file_line_input(table_file, target);
    step_end(line);
}

// The numeric value of a line's first three characters, as a single.
float label_of(rt_string*& label_text, int32_t line) {
    calculator_state& v = calculator_vars();
    // The first three characters of the current table line are kept in the caller's label_text,
    // then converted and narrowed to a single.
    label_text = string_assign(label_text, string_left(v.table_line, 3));
    float value = static_cast<float>(string_to_number(label_text));
    string_cleanup(0, 0);
    step_end(line);
    return value;
}

bool progress_angle(int32_t theta) {
    return theta == 180 || theta == 135 || theta == 90 || theta == 45 || theta == 30;
}

} // namespace

// Beeps, then prints the message in the alarm colour between blank lines, asks for the window to
// be closed and ends the program; a null second_line prints only the first line.
void end_with_table_message(const char* first_line, const char* second_line, int32_t line) {
    beep();
    empty_line(line);
    use_colour(colour::alarm, line);
    say(first_line, line);
    if (second_line) say(second_line, line);
    empty_line(line);
    say_in_colour(colour::hint, " Please close the program window ...", line);
    end_program();
}

void check_resolution() {
    namespace L = step_line;
    calculator_state& v = calculator_vars();
    close_table(L::first_close);
    // The value 20 equals checkpoint::table_open. It is passed before the open so that the error
    // handler can tell a failed open from later file errors.
    pass_checkpoint(20);
    open_table(L::first_open);
    for (v.line_counter = 1; v.line_counter <= resolution_skip_lines; ++v.line_counter)
        read_line(v.skipped_line, L::resolution_skip);
    read_line(v.table_line, L::first_label_read);
    v.first_label = label_of(v.first_label_text, L::first_label_value);
    read_line(v.table_line, L::second_label_read);
    v.second_label = label_of(v.second_label_text, L::second_label_value);
    // Only the resolution is checked here; load_table_data opens the file again for the data.
    if (!one_degree_apart(v.first_label, v.second_label))
        end_with_table_message(" The FF Table must be of 1 deg. resolution but is not!", nullptr,
                               L::resolution_check);
    close_table(L::resolution_close);
}

void load_table() {
    namespace L = step_line;
    calculator_state& v = calculator_vars();

    rt_string* title =
        string_concat(string_new_literal("Tervala v1.56         FFTab: "), v.fftab_name);
    set_window_title(title);
    string_cleanup(0, 0);
    step_end(L::loading_title);
    delay_seconds(2);
    step_end(L::loading_pause);
    load_table_data();
}

void load_table_data() {
    namespace L = step_line;
    calculator_state& v = calculator_vars();
    open_table(L::second_open);
    // The header lines are skipped with no checkpoint, and the notice is printed only after they
    // have been read.
    for (v.line_counter = 1; v.line_counter <= table_header_lines; ++v.line_counter)
        read_line(v.skipped_line_2, L::header_skip);
    empty_line(L::loading_intro);
    say(" Extracting the 65,341 Tot_dB values from the FF Table,", L::loading_intro);
    say(" looking at any possible comma and computing", L::loading_intro);
    say(" the 65,341 elements for the double integration,", L::loading_intro);
    say(" please, wait ...", L::loading_intro);
    empty_line(L::loading_intro);
    // The maximum search restarts for this table before any gain is recorded.
    begin_loading(v.table);
    step_end(L::maximum_start);

    // The loop reads 181 blocks, from theta 180 down to 0. Each block has three header lines and
    // 361 data lines, for phi 0 to 360, giving 181 × 361 = 65,341 gains, the count in the notice.
    for (v.theta = 180; v.theta >= 0; --v.theta) {
        // The values 100, 110, 120 and 130 match checkpoint::block_header_1 to 3 and
        // checkpoint::data_line, so the handler can tell a read error apart by the last checkpoint
        // passed.
        pass_checkpoint(100);
        read_line(v.table_line, L::block_header_1);
        pass_checkpoint(110);
        read_line(v.table_line, L::block_header_2);
        pass_checkpoint(120);
        read_line(v.table_line, L::block_header_3);
        for (v.phi = 0; v.phi <= 360; ++v.phi) {
            pass_checkpoint(130);
            read_line(v.table_line, L::data_line_read);
            bool comma = take_data_line(v.table, v.theta, v.phi, string_view_of(v.table_line));
            step_end(L::gain_field_cut);
            // The notice depends only on the first data line of the file, so it appears at most
            // once, and only when that line had a comma.
            if (comma && v.theta == 180 && v.phi == 0) {
                empty_line(L::comma_message);
                say_in_colour(colour::hint, " Replacing commas by dots, please wait a little more!",
                              L::comma_message);
                empty_line(L::comma_message);
            }
            step_end(L::gain_value);
        }
        if (progress_angle(v.theta)) {
            say_no_end(" theta = ", L::progress);
            print_item(picture_int64(picture::angle, v.theta), L::progress);
            say(" degrees ...", L::progress);
        }
    }

    // table_line still holds the last data line read, the one for theta 0 and phi 360.
    if (!is_last_data_line(string_view_of(v.table_line)))
        end_with_table_message(" The FF Table file is not in accordance with the right format",
                               " (number of lines and/or content of lines).", L::last_line_check);
    step_end(L::last_line_check);
    finish_loading(v.table);
    step_end(L::horizon_rule);
    close_table(L::loading_close);
}

} // namespace tervala
