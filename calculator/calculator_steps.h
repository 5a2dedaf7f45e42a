// The parts of calculator_main, each a run of steps on the program thread over the calculator's
// variables. A runtime error raised in one of them leaves it at the end of its step, through the
// statement event, for the error handler.
#pragma once

#include <cstdint>

#include "calculator/noise_integration.h"

namespace tervala {

// Waits for any key and keeps it in key_text; sleeps about 1 ms between empty reads so that the
// processor is not kept busy while the user reads the screen.
void wait_for_key();

// Checks the named table's 1-degree resolution (ends the program when it fails).
void check_resolution();

// Sets the window title with the table's name and pauses 2 seconds, then load_table_data.
void load_table();

// Opens the table again and loads all gains: weights, maximum, progress lines, the final format
// check (ends the program when it fails) and the horizon rule; closes the file.
void load_table_data();

// Average gain and loss temperature of the loaded table.
void compute_losses();

// Integrates tilt alpha and computes its pattern temperature, total temperature and G/T.
tilt_values integrate_tilt(int16_t alpha);

// Clears the screen and prints the summary, the header and one row per tilt as it is computed,
// then waits for a key and clears the screen.
void show_results();

// The beep, empty line, light-red message lines and "Please close the program window ..." of a
// table that cannot be read, then the end with prompt.
[[noreturn]] void end_with_table_message(const char* first_line, const char* second_line,
                                         int32_t line);

} // namespace tervala
