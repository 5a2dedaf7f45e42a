// Average gain, loss temperature and the results screen, one row per tilt as it is integrated.
#include "analysis/results_report.h"
#include "calculator/calculator.h"
#include "calculator/screen_colours.h"
#include "calculator/step_lines.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"

namespace tervala {

void calculator::compute_losses() {
    namespace L = step_line;
    calculator_state& v = *v_;
    v.alpha = 0;
    sky_and_earth(v.table.cell_weight, v.integration, 0);
    step_end(L::tilt_0_integrals);
    v.losses = compute_efficiency(v.integration.sky_sum[0], v.integration.earth_sum[0]);
    step_end(L::average_gain);
    // The logarithm of a non-positive average gain fails in its own step; the loss temperature
    // that follows is never reached then.
    if (v.losses.log_failed) raise_error(error_code::illegal_function_call);
    step_end(L::average_gain_log);
    step_end(L::loss_temperature);
}

tilt_values calculator::integrate_tilt(int16_t alpha) {
    namespace L = step_line;
    calculator_state& v = *v_;
    sky_and_earth(v.table.cell_weight, v.integration, alpha);
    step_end(L::tilt_integrals);
    tilt_values t = compute_tilt(v.integration.sky_sum[alpha], v.integration.earth_sum[alpha],
                                 v.t_sky, v.t_earth, v.losses, v.table.max_gain_db);
    step_end(L::pattern_temperature);
    step_end(L::total_temperature);
    if (t.log_failed) raise_error(error_code::illegal_function_call);
    step_end(L::g_over_t_log);
    return t;
}

void calculator::show_results() {
    namespace L = step_line;
    calculator_state& v = *v_;
    rt_->con.page.clear_screen();
    step_end(L::results_clear);
    for (const report_line& line : summary_lines(v.losses, v.table, v.t_sky, v.t_earth))
        print_report_line(line, L::summary);
    use_colour(colour::normal, L::summary);
    print_report_line(header_line(), L::table_header);

    for (v.alpha = 0; v.alpha <= tilt_last; v.alpha = static_cast<int16_t>(v.alpha + tilt_step)) {
        tilt_values t = integrate_tilt(v.alpha);
        report_line row = tilt_line(v.alpha, t, v.losses.t_loss);
        // The row's colour is set before it and yellow again after it, so only the alpha = 30
        // row is light red.
        print_report_line(row, L::tilt_row);
        use_colour(colour::table, L::tilt_row);
    }

    rt_->con.page.locate_cursor(page_rows, 1);
    step_end(L::results_prompt);
    say_in_colour(colour::hint, " Press any key to continue!", L::results_prompt, false);
    wait_for_key();
    rt_->con.page.clear_screen();
    step_end(L::results_wait);
}

} // namespace tervala
