// The calculator's printing statements on the text page.
#include "analysis/results_report.h"
#include "calculator/calculator.h"
#include "calculator/screen_colours.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"

namespace tervala {

// Shared by every plain statement below: the fit check runs only while no error is pending, and
// the text is printed without a line end either way.
void calculator::print_plain_item(std::string_view text) {
    text_page& page = rt_->con.page;
    if (!error_pending()) page.print_fit_check(static_cast<int32_t>(text.size()));
    page.print_text(text, false);
}

void calculator::say(std::string_view text, int32_t line) {
    print_plain_item(text);
    // An empty print with the line-end flag ends the current line after the item.
    rt_->con.page.print_text({}, true);
    step_end(line);
}

void calculator::say_no_end(std::string_view text, int32_t line) {
    print_plain_item(text);
    step_end(line);
}

void calculator::empty_line(int32_t line) {
    rt_->con.page.print_text({}, true);
    step_end(line);
}

void calculator::use_colour(int32_t fore, int32_t line) {
    rt_->con.page.set_color(fore);
    step_end(line);
}

// Each inner call passes the same step line, so one call serves the statement event three times:
// colour, text, normal colour.
void calculator::say_in_colour(int32_t fore, std::string_view text, int32_t line, bool end_line) {
    use_colour(fore, line);
    if (end_line)
        say(text, line);
    else
        say_no_end(text, line);
    use_colour(colour::normal, line);
}

void calculator::say_number_no_end(const std::string& number_text, int32_t line) {
    print_plain_item(number_text + " ");
    step_end(line);
}

void calculator::print_item(const report_item& item, int32_t line) {
    // Formatted items skip the fit check, and any error from formatting is raised only after their
    // text is on the page.
    if (item.formatted) {
        rt_->con.page.print_text(item.text, false);
        if (item.error != error_code::none) raise_error(item.error);
    } else {
        print_plain_item(item.text);
    }
    step_end(line);
}

void calculator::print_report_line(const report_line& report, int32_t line) {
    // The role's colour stays set after the line ends, so callers that need another colour must
    // set it again.
    use_colour(colour::of(report.role), line);
    for (const report_item& item : report.items)
        print_item(item, line);
    empty_line(line);
}

} // namespace tervala
