// The far-field table in the calculator: the file operations, checkpoints, messages and progress
// lines around the shared table reader.
#include "analysis/table_reader.h"
#include "calculator/calculator.h"
#include "calculator/screen_colours.h"
#include "calculator/step_lines.h"
#include "core/delay_seconds.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "core/version.h"
#include "host/program_end.h"
#include "services/tone_stream.h"

namespace tervala {

namespace {

namespace L = step_line;

constexpr double loading_pause_s = 2;

// The polar angles after whose block a progress line is shown.
bool progress_angle(int32_t theta) {
    return theta == 180 || theta == 135 || theta == 90 || theta == 45 || theta == 30;
}

} // namespace

// The table's lines from the calculator's input file, each read in a step of its own; the end
// of the file raises "Input past end of file", which the step's end hands to the error handler.
class calculator_table_source final : public table_source {
  public:
    explicit calculator_table_source(calculator& calc) : calc_(calc) {}

    bool next_line(std::string_view& line, reader_step step) override {
        if (const double c = checkpoint::before(step); c != 0) pass_checkpoint(c);
        line = calc_.rt_->file.line_input();
        step_end(L::of(step));
        return true;
    }
    void step(reader_step step) override { step_end(L::of(step)); }
    void comma_found() override {
        calc_.empty_line(L::comma_message);
        calc_.say_in_colour(colour::hint, " Replacing commas by dots, please wait a little more!",
                            L::comma_message);
        calc_.empty_line(L::comma_message);
    }
    void block_read(int32_t theta) override {
        if (!progress_angle(theta)) return;
        calc_.say_no_end(" theta = ", L::progress);
        calc_.print_item(picture_int64(picture::angle, theta), L::progress);
        calc_.say(" degrees ...", L::progress);
    }

  private:
    calculator& calc_;
};

void calculator::end_with_table_message(std::string_view first_line, std::string_view second_line,
                                        int32_t line) {
    beep(rt_->tones);
    empty_line(line);
    use_colour(colour::alarm, line);
    say(first_line, line);
    if (!second_line.empty()) say(second_line, line);
    empty_line(line);
    say_in_colour(colour::hint, " Please close the program window ...", line);
    end_program(*rt_);
}

void calculator::check_resolution() {
    rt_->file.close();
    step_end(L::first_close);
    pass_checkpoint(checkpoint::table_open);
    rt_->file.open_input(v_->fftab_name);
    step_end(L::first_open);
    calculator_table_source source(*this);
    if (read_resolution_check(source).fault == table_fault::not_one_degree)
        end_with_table_message(" The FF Table must be of 1 deg. resolution but is not!", {},
                               L::resolution_check);
    rt_->file.close();
    step_end(L::resolution_close);
}

void calculator::load_table() {
    rt_->caption.set("Tervala v" + std::string(version) + "         FFTab: " + v_->fftab_name);
    step_end(L::loading_title);
    delay_seconds(loading_pause_s);
    step_end(L::loading_pause);
    load_table_data();
}

void calculator::load_table_data() {
    rt_->file.open_input(v_->fftab_name);
    step_end(L::second_open);
    calculator_table_source source(*this);
    // The header lines are read before the notice, the blocks after it.
    read_table_header(source);
    empty_line(L::loading_intro);
    say(" Extracting the 65,341 Tot_dB values from the FF Table,", L::loading_intro);
    say(" looking at any possible comma and computing", L::loading_intro);
    say(" the 65,341 elements for the double integration,", L::loading_intro);
    say(" please, wait ...", L::loading_intro);
    empty_line(L::loading_intro);
    if (read_gains(source, v_->table).fault == table_fault::last_line_wrong)
        end_with_table_message(" The FF Table file is not in accordance with the right format",
                               " (number of lines and/or content of lines).", L::last_line_check);
    rt_->file.close();
    step_end(L::loading_close);
}

} // namespace tervala
