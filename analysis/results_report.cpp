// The results as text items: summary, header and one row per tilt.
#include "analysis/results_report.h"

#include <optional>

#include "text/digit_string.h"
#include "text/picture_engine.h"

namespace tervala {

namespace {

// The tilt angle, in degrees, whose table row tilt_line marks as highlighted.
constexpr int32_t highlighted_alpha = 30;

// A missing digit string yields illegal_function_call with empty text. Otherwise lay_out_picture
// writes into item.text, and its error is kept alongside whatever text it produced. formatted is
// set either way, so the item skips the fit check.
report_item laid_out(std::string_view picture, const std::optional<digit_string>& digits) {
    report_item item;
    item.formatted = true;
    if (!digits) {
        item.error = error_code::illegal_function_call;
        return item;
    }
    item.error = lay_out_picture(picture, *digits, item.text);
    return item;
}

report_item plain(std::string_view text) {
    return {std::string(text), false, error_code::none};
}
// Blank runs are plain items too, so they take the fit check like other plain text.
report_item spaces(int32_t n) {
    return {std::string(static_cast<std::size_t>(n), ' '), false, error_code::none};
}

} // namespace

// Joins the item texts in order, ignoring role, formatted flag and error, so a failed picture
// contributes only the text it left.
std::string report_line::text() const {
    std::string line;
    for (const report_item& item : items)
        line += item.text;
    return line;
}

report_item picture_int64(std::string_view picture, int64_t value) {
    return laid_out(picture, digits_of_int64(value));
}
report_item picture_single(std::string_view picture, float value) {
    return laid_out(picture, digits_of_single(value));
}
report_item picture_double(std::string_view picture, double value) {
    return laid_out(picture, digits_of_double(value));
}

// Three lines: the average gain with a suffix chosen by e.lossless; the maximum gain with its
// azimuth and its elevation as 90 - max_theta (theta 30 prints elevation 60); and the two
// temperatures under the conditions role.
std::array<report_line, 3> summary_lines(const efficiency& e, const far_field& table, float t_sky,
                                         float t_earth) {
    report_line gain{line_role::summary,
                     {plain(" Average Gain = "),
                      picture_double(picture::average_gain, e.average_gain), plain(" (/) = "),
                      picture_double(picture::average_gain_db, e.average_gain_db),
                      plain(e.lossless ? " dBi, rounded to 1 (0 dBi)!" : " dBi")}};
    report_line maximum{line_role::summary,
                        {plain(" Max Gain = "),
                         picture_single(picture::max_gain, table.max_gain_db),
                         plain(" dBi at azimuth = "), picture_int64(picture::angle, table.max_phi),
                         plain(" degree(s) and elevation = "),
                         picture_int64(picture::angle, 90 - table.max_theta), plain(" degree(s)")}};
    report_line temperatures{line_role::conditions,
                             {plain(" "), plain(" T_sky = "),
                              picture_single(picture::temperature, t_sky), plain(" K"), spaces(30),
                              plain(" T_earth = "), picture_single(picture::temperature, t_earth),
                              plain(" K")}};
    return {gain, maximum, temperatures};
}

report_line header_line() {
    return {line_role::table,
            {plain(" Alpha (deg.)"), spaces(2), plain("T_pattern (K)"), spaces(3),
             plain("T_loss (K)"), spaces(3), plain("T_total (K)"), spaces(5), plain("G/T (dB)")}};
}

// Only alpha = 30 changes the role; t_loss comes from the caller, not from v.
report_line tilt_line(int32_t alpha, const tilt_values& v, double t_loss) {
    return {alpha == highlighted_alpha ? line_role::highlighted : line_role::table,
            {spaces(6), picture_int64(picture::alpha, alpha), spaces(8),
             picture_double(picture::temperature, v.t_pattern), spaces(4),
             picture_double(picture::loss, t_loss), spaces(5),
             picture_double(picture::temperature, v.t_total), spaces(6),
             picture_double(picture::g_over_t, v.g_over_t)}};
}

} // namespace tervala
