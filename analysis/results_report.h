// The results of one table as lines of text items: the three-line summary, the header and one row
// per tilt. Numbers go through their pictures; the calculator prints the items onto the text page
// and batch tools join them into plain lines, so both show the same text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/far_field.h"
#include "analysis/noise_integration.h"
#include "core/runtime_error.h"

namespace tervala {

// What a line of the results is. Outputs that set lines apart do so by role (the calculator's
// screen gives each role a colour); plain text ignores it.
enum class line_role : uint8_t {
    summary,     // the average and maximum gain
    conditions,  // what the results hold for: the temperatures, the receiving system
    table,       // the header and the rows
    highlighted, // the row of the tilt the results single out (alpha = 30)
};

// The pictures of the report.
namespace picture {
inline constexpr std::string_view average_gain = "#.###";
inline constexpr std::string_view average_gain_db = "+#.##";
inline constexpr std::string_view max_gain = "+##.##";
inline constexpr std::string_view angle = "###"; // also theta in the loading progress lines
inline constexpr std::string_view temperature = "#,###,###.##";
inline constexpr std::string_view alpha = "##";
inline constexpr std::string_view loss = "###.##";
inline constexpr std::string_view g_over_t = "+##.###";
} // namespace picture

// One printed item. A picture item is printed as it stands; a plain one first gets the fit check
// that starts a new row when it would not fit.
struct report_item {
    std::string text;
    bool formatted = false;              // picture output
    error_code error = error_code::none; // met while formatting; the text so far still shows
};

struct report_line {
    line_role role = line_role::table;
    std::vector<report_item> items;
    std::string text() const; // the items joined, as a plain line
};

// The number through its picture, or with error 5 (and no text) for an infinity or NaN.
report_item picture_int64(std::string_view picture, int64_t value);
report_item picture_single(std::string_view picture, float value);
report_item picture_double(std::string_view picture, double value);

// Summary: average gain (variant by e.lossless), maximum gain and its direction, temperatures.
std::array<report_line, 3> summary_lines(const efficiency& e, const far_field& table, float t_sky,
                                         float t_earth);
report_line header_line();
report_line tilt_line(int32_t alpha, const tilt_values& v, double t_loss);

} // namespace tervala
