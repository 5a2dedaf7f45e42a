/*
 * Prints the calculator's statements through the runtime's global print and colour calls, and each
 * ends with step_end on the given step line. A plain item is fit-checked unless an error is
 * pending, and then printed. say adds a line end, and say_no_end leaves the cursor after the text.
 * Coloured and report output sets the foreground and prints item by item, then either restores the
 * normal colour or leaves the line's colour set.
 */
#include "calculator/screen_text.h"

#include "console/print_text.h"
#include "console/screen_control.h"
#include "host/statement_event.h"
#include "services/runtime_error.h"
#include "text/string_functions.h"

namespace tervala {

namespace {

void print_plain_item(std::string_view text) {
    if (pending_error() == 0) print_fit_check_length(static_cast<int32_t>(text.size()));
    print_bytes(text, false);
}

} // namespace

void say(std::string_view text, int32_t line) {
    print_plain_item(text);
    print_bytes({}, true);
    step_end(line);
}

void say_no_end(std::string_view text, int32_t line) {
    print_plain_item(text);
    step_end(line);
}

void empty_line(int32_t line) {
    print_bytes({}, true);
    step_end(line);
}

void use_colour(int32_t fore, int32_t line) {
    // Only the foreground is passed as given, so the background stays.
    set_color(static_cast<uint32_t>(fore), 0, 0, color_fore_given);
    step_end(line);
}

void say_in_colour(int32_t fore, std::string_view text, int32_t line, bool end_line) {
    use_colour(fore, line);
    if (end_line)
        say(text, line);
    else
        say_no_end(text, line);
    use_colour(colour::normal, line);
}

void say_number_no_end(rt_string* number_text, int32_t line) {
    // The number's text gets its trailing space before the fit check, so the check counts it.
    rt_string* item = string_concat(number_text, string_new_literal(" ", 1));
    print_plain_item(string_view_of(item));
    string_cleanup(0, 0);
    step_end(line);
}

void print_item(const report_item& item, int32_t line) {
    if (item.formatted) {
        print_bytes(item.text, false);
        // The text is printed before the formatting error is raised.
        if (item.error != 0) raise_error(item.error);
    } else {
        print_plain_item(item.text);
    }
    step_end(line);
}

void print_report_line(const report_line& report, int32_t line) {
    use_colour(report.color, line);
    for (const report_item& item : report.items)
        print_item(item, line);
    empty_line(line);
}

} // namespace tervala
