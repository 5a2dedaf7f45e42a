// The step lines the report quotes for a table that stops are the calculator's own.
#include <gtest/gtest.h>

#include <string>

#include "analysis/table_reader.h"
#include "calculator/step_lines.h"
#include "report/model/calculator_lines.h"

using namespace tervala;

TEST(calculator_lines, the_report_quotes_the_steps_where_the_calculator_stops) {
    struct row {
        const char* step;
        int32_t quoted;
        int32_t calculator;
    };
    const row rows[] = {
        {"average gain logarithm", calculator_line::average_gain_log, step_line::average_gain_log},
        {"summary", calculator_line::summary, step_line::summary},
        {"G/T logarithm", calculator_line::g_over_t_log, step_line::g_over_t_log},
        {"tilt row", calculator_line::tilt_row, step_line::tilt_row},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.step);
        EXPECT_EQ(r.quoted, r.calculator);
    }
}

TEST(calculator_lines, a_short_table_is_quoted_at_the_line_that_ran_out) {
    // Tables of 0 to 13 lines run out in each of the reading steps before the resolution check.
    std::string text;
    for (int lines = 0; lines <= 13; ++lines) {
        SCOPED_TRACE(lines);
        far_field unused;
        const table_check check = load_table_bytes(text, unused);
        ASSERT_EQ(check.fault, table_fault::too_short);
        EXPECT_EQ(check.step, lines < 12    ? reader_step::resolution_skip
                              : lines == 12 ? reader_step::first_label_read
                                            : reader_step::second_label_read);
        EXPECT_EQ(calculator_line::of_short_table(check.step), step_line::of(check.step));
        text += "line\r\n";
    }
}
