// Step line numbers and checkpoints of the calculator's program logic. A runtime error raised in
// a step is reported with its number, so the numbers of the steps a user can meet in an error
// report are fixed: the table opens and reads (306-351), the two logarithms (455, 869) and the
// results' pictures (471, 871).
#pragma once

#include <cstdint>

#include "analysis/table_reader.h"

namespace tervala::step_line {

// Set-up, banner and temperatures.
inline constexpr int32_t install_handler = 10;
inline constexpr int32_t banner = 20;
inline constexpr int32_t banner_pause = 22;
inline constexpr int32_t sky_prompt = 40;
inline constexpr int32_t sky_input = 41;
inline constexpr int32_t sky_checks = 42;
inline constexpr int32_t earth_prompt = 60;
inline constexpr int32_t earth_input = 61;
inline constexpr int32_t earth_checks = 62;

// File-name prompt.
inline constexpr int32_t file_prompt = 200;
inline constexpr int32_t file_input = 205;
inline constexpr int32_t file_checks = 206;

// Resolution check.
inline constexpr int32_t first_close = 305;
inline constexpr int32_t first_open = 306;
inline constexpr int32_t resolution_skip = 309;
inline constexpr int32_t first_label_read = 311;
inline constexpr int32_t first_label_value = 312;
inline constexpr int32_t second_label_read = 314;
inline constexpr int32_t second_label_value = 315;
inline constexpr int32_t resolution_check = 317;
inline constexpr int32_t resolution_close = 320;

// Loading.
inline constexpr int32_t loading_title = 330;
inline constexpr int32_t loading_pause = 331;
inline constexpr int32_t second_open = 333;
inline constexpr int32_t header_skip = 335;
inline constexpr int32_t loading_intro = 337;
inline constexpr int32_t maximum_start = 344;
inline constexpr int32_t block_header_1 = 347;
inline constexpr int32_t block_header_2 = 348;
inline constexpr int32_t block_header_3 = 349;
inline constexpr int32_t data_line_read = 351;
inline constexpr int32_t gain_field_cut = 352;
inline constexpr int32_t comma_message = 354;
inline constexpr int32_t gain_value = 357;
inline constexpr int32_t progress = 361;
inline constexpr int32_t last_line_check = 365;
inline constexpr int32_t horizon_rule = 371;
inline constexpr int32_t loading_close = 373;

// Average gain and loss temperature.
inline constexpr int32_t tilt_0_integrals = 450;
inline constexpr int32_t average_gain = 453;
inline constexpr int32_t average_gain_log = 455;
inline constexpr int32_t loss_temperature = 456;

// Results screen.
inline constexpr int32_t results_clear = 470;
inline constexpr int32_t summary = 471;
inline constexpr int32_t table_header = 475;
inline constexpr int32_t tilt_integrals = 862;
inline constexpr int32_t pattern_temperature = 865;
inline constexpr int32_t total_temperature = 866;
inline constexpr int32_t g_over_t_log = 869;
inline constexpr int32_t tilt_row = 871;
inline constexpr int32_t results_prompt = 885;
inline constexpr int32_t results_wait = 887;

// Subroutines and the error handler.
inline constexpr int32_t key_wait = 950;
inline constexpr int32_t handler = 1000;
inline constexpr int32_t handler_not_found = 1001;
inline constexpr int32_t handler_format = 1020;
inline constexpr int32_t handler_report = 1040;

// The step line of each of the table reader's steps.
constexpr int32_t of(reader_step step) {
    switch (step) {
    case reader_step::resolution_skip:
        return resolution_skip;
    case reader_step::first_label_read:
        return first_label_read;
    case reader_step::first_label_value:
        return first_label_value;
    case reader_step::second_label_read:
        return second_label_read;
    case reader_step::second_label_value:
        return second_label_value;
    case reader_step::resolution_check:
        return resolution_check;
    case reader_step::header_skip:
        return header_skip;
    case reader_step::maximum_start:
        return maximum_start;
    case reader_step::block_header_1:
        return block_header_1;
    case reader_step::block_header_2:
        return block_header_2;
    case reader_step::block_header_3:
        return block_header_3;
    case reader_step::data_line_read:
        return data_line_read;
    case reader_step::gain_field_cut:
        return gain_field_cut;
    case reader_step::gain_value:
        return gain_value;
    case reader_step::last_line_check:
        return last_line_check;
    case reader_step::horizon_rule:
        return horizon_rule;
    }
    return 0;
}

} // namespace tervala::step_line

// Checkpoints: the error handler tells file errors apart by the last one passed.
namespace tervala::checkpoint {

inline constexpr double table_open = 20;      // the table is being opened for the check
inline constexpr double block_header_1 = 100; // the three header lines of a theta block
inline constexpr double block_header_2 = 110;
inline constexpr double block_header_3 = 120;
inline constexpr double data_line = 130; // a data line

// The checkpoint passed before a line of the reader's step is read, or 0 when the step passes
// none (the checkpoint passed earlier stays).
constexpr double before(reader_step step) {
    switch (step) {
    case reader_step::block_header_1:
        return block_header_1;
    case reader_step::block_header_2:
        return block_header_2;
    case reader_step::block_header_3:
        return block_header_3;
    case reader_step::data_line_read:
        return data_line;
    default:
        return 0;
    }
}

} // namespace tervala::checkpoint
