// The variables of the calculator's program logic. They are created once, on the first entry of
// calculator_main, in storage that is never freed, and keep their values for the life of the
// process: across tables and across re-entries of the routine for its error handler.
#pragma once

#include <cstdint>
#include <span>

#include "calculator/far_field.h"
#include "calculator/noise_integration.h"
#include "text/rt_string.h"

namespace tervala {

struct calculator_state {
    float t_sky = 0;   // kelvin
    float t_earth = 0; // kelvin
    rt_string* fftab_name = nullptr;
    int16_t name_length = 0;
    rt_string* key_text = nullptr; // the last key read by wait_for_key
    int16_t line_counter = 0;
    rt_string* skipped_line = nullptr;
    rt_string* skipped_line_2 = nullptr;
    rt_string* table_line = nullptr; // the line just read from the table
    rt_string* first_label_text = nullptr;
    rt_string* second_label_text = nullptr;
    float first_label = 0;
    float second_label = 0;
    int16_t theta = 0;
    int16_t phi = 0;
    int16_t alpha = 0;
    far_field table;                      // gains, weights and the maximum (kept across tables)
    integration_arrays integration;       // column sums and per-tilt sky and earth sums
    std::span<double> t_pattern, t_total; // per tilt, 0..91
    std::span<double> g_over_t;
    efficiency losses; // average gain, its dB value and the loss temperature of the table
};

// The calculator's variables; create_calculator_state makes them on the first call only.
calculator_state& calculator_vars();
void create_calculator_state();

} // namespace tervala
