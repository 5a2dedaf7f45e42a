// The G/T calculator: the program logic the runtime runs on its program thread. It asks for the
// sky and earth temperatures, then for far-field tables one after another, and shows the results
// of each. Its steps carry the line numbers of calculator/step_lines.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/far_field.h"
#include "analysis/noise_integration.h"
#include "analysis/results_report.h"
#include "host/runtime.h"

namespace tervala {

// The variables of the calculator. They are made on the first entry of the main routine and keep
// their values for the life of the process: across tables and across re-entries of the routine
// for its error handler.
struct calculator_state {
    calculator_state();

    float t_sky = 0;   // kelvin
    float t_earth = 0; // kelvin
    std::string fftab_name;
    std::string key_text; // the last key read by wait_for_key
    int16_t alpha = 0;
    std::vector<double> gain_db, cell_weight; // per direction, index 0 unused
    far_field table;                          // over the two above; kept across tables
    std::vector<double> column_sum, sky_sum, earth_sum;
    integration_arrays integration; // over the three above
    efficiency losses; // average gain, its dB value and the loss temperature of the table
};

class calculator final : public program_logic {
  public:
    void main(runtime& rt) override;

  private:
    friend class calculator_table_source;

    // The dialogue.
    void banner();
    void sky_temperature();
    void earth_temperature();
    [[noreturn]] void file_prompt_loop();
    [[noreturn]] void error_handler();
    void enter_temperature(std::string_view prompt, float& target, int32_t prompt_line,
                           int32_t input_line_number);
    void enter_file_name();
    void reject_entry(std::string_view message, int32_t line);
    void wait_for_key();

    // The table.
    void check_resolution();
    void load_table();
    void load_table_data();
    [[noreturn]] void end_with_table_message(std::string_view first_line,
                                             std::string_view second_line, int32_t line);

    // The results.
    void compute_losses();
    tilt_values integrate_tilt(int16_t alpha);
    void show_results();

    // Printing statements: each prints, then ends its step.
    void say(std::string_view text, int32_t line);        // an item, then the line end
    void say_no_end(std::string_view text, int32_t line); // an item, the cursor behind it
    void empty_line(int32_t line);
    void use_colour(int32_t fore, int32_t line);
    // Text in colour `fore`, with or without the line end, then the normal colour again.
    void say_in_colour(int32_t fore, std::string_view text, int32_t line, bool end_line = true);
    // A number's text followed by one space, as an item.
    void say_number_no_end(const std::string& number_text, int32_t line);
    // One item of a report line: a picture item is printed without the fit check, and an error
    // met while formatting it is raised after its text has been printed.
    void print_item(const report_item& item, int32_t line);
    void print_report_line(const report_line& report, int32_t line);
    void print_plain_item(std::string_view text);

    runtime* rt_ = nullptr;
    std::unique_ptr<calculator_state> v_;
};

} // namespace tervala
