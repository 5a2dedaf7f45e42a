// The results as text: the summary variants, the header and the rows in their columns, and values
// that overflow their picture or have no digits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/results_report.h"

using namespace tervala;

namespace {

// A far-field table with only the maximum gain and its two angles set; the other members keep
// their defaults.
far_field maximum_at(float db, int16_t phi, int16_t theta) {
    far_field table;
    table.max_gain_db = db;
    table.max_phi = phi;
    table.max_theta = theta;
    return table;
}

} // namespace

TEST(results_report, summary_variants_and_roles) {
    efficiency lossless;
    lossless.average_gain = 0.99997;
    lossless.average_gain_db = -0.00013;
    lossless.lossless = true;
    // An average gain this close to 1 in a lossless case is reported as rounded to 1, with the
    // extra clause and the exclamation mark.
    auto b = summary_lines(lossless, maximum_at(0, 0, 90), 100, 100);
    EXPECT_EQ(b[0].text(), " Average Gain = 1.000 (/) = -0.00 dBi, rounded to 1 (0 dBi)!");
    // Theta 90 shows as elevation 0, and in the lossy case below theta 180 shows as -90, so
    // elevation is 90 minus theta in both.
    EXPECT_EQ(b[1].text(), " Max Gain = + 0.00 dBi at azimuth =   0 degree(s) and elevation =   0 "
                           "degree(s)");
    // The sky and earth temperatures share one line, with 30 spaces between them.
    EXPECT_EQ(b[2].text(),
              "  T_sky =       100.00 K" + std::string(30, ' ') + " T_earth =       100.00 K");
    EXPECT_EQ(b[0].role, line_role::summary);
    EXPECT_EQ(b[1].role, line_role::summary);
    EXPECT_EQ(b[2].role, line_role::conditions);

    efficiency lossy;
    lossy.average_gain = 0.79983;
    lossy.average_gain_db = -0.97002;
    lossy.t_loss = 72.577;
    // 9999999 fills every place of the temperature picture, which gives the longest conditions
    // line: 79 characters.
    auto a = summary_lines(lossy, maximum_at(12.345f, 271, 180), 9999999, 0);
    EXPECT_EQ(a[0].text(), " Average Gain = 0.800 (/) = -0.97 dBi");
    EXPECT_EQ(a[1].text(), " Max Gain = +12.35 dBi at azimuth = 271 degree(s) and elevation = -90 "
                           "degree(s)");
    EXPECT_EQ(a[2].text(),
              "  T_sky = 9,999,999.00 K" + std::string(30, ' ') + " T_earth =         0.00 K");
    EXPECT_EQ(a[2].text().size(), 79u);
}

TEST(results_report, header_and_rows_in_their_columns) {
    // The header is as wide as a row whose values all fit their pictures: 68 characters.
    const std::string header = header_line().text();
    EXPECT_EQ(header, " Alpha (deg.)  T_pattern (K)   T_loss (K)   T_total (K)     G/T (dB)");
    EXPECT_EQ(header.size(), 68u);
    EXPECT_EQ(header_line().role, line_role::table);

    // In order: T_pattern, T_total, G/T and the flag. T_loss comes in as tilt_line's third
    // argument.
    tilt_values v{1234567.891, 86.043285, -10.3171704, false};
    report_line row = tilt_line(30, v, 72.5769);
    const std::string text = row.text();
    EXPECT_EQ(text, "      30        1,234,567.89     72.58            86.04      -10.317");
    EXPECT_EQ(text.substr(6, 2), "30");             // columns 7-8
    EXPECT_EQ(text.substr(16, 12), "1,234,567.89"); // columns 17-28
    EXPECT_EQ(text.substr(32, 6), " 72.58");        // columns 33-38
    EXPECT_EQ(text.substr(43, 12), "       86.04"); // columns 44-55
    EXPECT_EQ(text.substr(61, 7), "-10.317");       // columns 62-68
    // Alpha 30 is highlighted, while 25 and 35 are plain table rows.
    EXPECT_EQ(row.role, line_role::highlighted);
    EXPECT_EQ(tilt_line(25, v, 0).role, line_role::table);
    EXPECT_EQ(tilt_line(35, v, 0).role, line_role::table);

    // Spaces and plain texts get the fit check, picture output does not.
    ASSERT_EQ(row.items.size(), 10u);
    for (std::size_t i = 0; i < row.items.size(); ++i)
        EXPECT_EQ(row.items[i].formatted, i % 2 == 1);
}

TEST(results_report, values_too_wide_or_not_finite) {
    tilt_values v{100, 1300, -20, false};
    // A loss of 1000 K or more overflows "###.##" and moves the rest of the row right.
    std::string text = tilt_line(0, v, 1234.5).text();
    // 1234.50 needs seven places where ###.## has six, so it is printed whole behind a %, two
    // characters wider; the row grows from 68 to 70.
    EXPECT_EQ(text.substr(32, 8), "%1234.50");
    EXPECT_EQ(text.size(), 70u);

    // The error comes back inside the item, with empty text.
    report_item nan_item = picture_double(picture::temperature, std::nan(""));
    EXPECT_EQ(nan_item.error, error_code::illegal_function_call);
    EXPECT_EQ(nan_item.text, "");
    report_item inf_item =
        picture_single(picture::max_gain, std::numeric_limits<float>::infinity());
    EXPECT_EQ(inf_item.error, error_code::illegal_function_call);
    // A value that fits gives its text and error_code::none.
    EXPECT_EQ(picture_int64(picture::angle, 90).text, " 90");
    EXPECT_EQ(picture_int64(picture::angle, 90).error, error_code::none);
}
