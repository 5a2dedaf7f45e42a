/*
 * Creates the calculator's one state object and hands out a reference to it.
 * create_calculator_state does nothing once the pointer is set, so a re-entry keeps every value.
 * On the first call it places the struct in fixed storage, gives each string variable its own
 * empty runtime string, and gives each array a span over a fresh descriptor. calculator_vars
 * dereferences the pointer, so it must not be called before that first creation.
 */
#include "calculator/calculator_state.h"

#include <new>

#include "services/array_descriptor.h"
#include "services/fixed_storage.h"

namespace tervala {

namespace {

calculator_state* state = nullptr;

// A zeroed array of doubles indexed 0..upper, in storage that is never freed.
std::span<double> real_array(int32_t upper) {
    array_descriptor* a = array_create(0, upper, sizeof(double));
    return {reinterpret_cast<double*>(a->elements), a->element_count};
}

rt_string* empty_variable() {
    return string_new(0, false);
}

} // namespace

calculator_state& calculator_vars() {
    return *state;
}

void create_calculator_state() {
    if (state) return;
    state = new (fixed_alloc(static_cast<int32_t>(sizeof(calculator_state)))) calculator_state{};
    calculator_state& v = *state;
    v.fftab_name = empty_variable();
    v.key_text = empty_variable();
    v.skipped_line = empty_variable();
    v.skipped_line_2 = empty_variable();
    v.table_line = empty_variable();
    v.first_label_text = empty_variable();
    v.second_label_text = empty_variable();
    v.table.gain_db = real_array(cell_count);
    v.table.cell_weight = real_array(cell_count);
    // Each argument is one below the size, because the arrays run from 0 to upper inclusive.
    v.integration.column_sum = real_array(column_array_size - 1);
    v.integration.sky_sum = real_array(tilt_array_size - 1);
    v.integration.earth_sum = real_array(tilt_array_size - 1);
    v.t_pattern = real_array(tilt_array_size - 1);
    v.t_total = real_array(tilt_array_size - 1);
    v.g_over_t = real_array(tilt_array_size - 1);
}

} // namespace tervala
