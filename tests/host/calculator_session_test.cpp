// The calculator on its program thread, driven through the keyboard intake with the text page
// read back: dialogue, tables that load, tables that fail, and the printed numbers checked
// against a computation of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "calculator/calculator_main.h"
#include "host/window_title.h"
#include "support/calculator_session.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

constexpr int light_blue = 9, light_red = 12, yellow = 14, white = 15, grey = 7;

const char* const close_hint = " Close Tervala by clicking (x) in frame or";
const char* const header = " Alpha (deg.)  T_pattern (K)   T_loss (K)   T_total (K)     G/T (dB)";

// Types a table name and waits for its results screen.
void show_table(const std::string& name) {
    type_line(name);
    ASSERT_NE(wait_for_row(key_prompt, 60s), 0) << page_dump();
    ASSERT_EQ(row_text(25), key_prompt) << page_dump();
}

// The result rows 5..23 of the page, one per tilt.
std::vector<std::string> result_rows() {
    std::vector<std::string> rows;
    for (int row = 5; row <= 23; ++row)
        rows.push_back(row_text(row));
    return rows;
}

// The expected row of a tilt from its printed parts.
std::string tilt_row(int alpha, const char* pattern, const char* loss, const char* total,
                     const char* g_over_t) {
    char text[128];
    std::snprintf(text, sizeof text, "      %2d        %12s    %6s     %12s      %7s", alpha,
                  pattern, loss, total, g_over_t);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Dialogue

TEST(calculator_dialogue, banner_prompts_and_colours_with_enter_as_zero_sky_temperature) {
    host_harness host(&calculator_main);
    ASSERT_NE(wait_for_row(sky_prompt), 0) << page_dump();
    EXPECT_EQ(row_text(1), " Tervala_V1-56");
    EXPECT_EQ(row_colour(1), yellow);
    EXPECT_EQ(row_text(2),
              " G/T computation from Far Field Table by Quorvin with Dalmesh and Yettrin");
    EXPECT_EQ(row_colour(2), grey);
    EXPECT_EQ(row_text(3), "");
    EXPECT_EQ(row_text(4), sky_prompt);
    EXPECT_EQ(window_title(), "Tervala v1.56: G/T computed with noise sphere rotation");

    press(13);
    ASSERT_EQ(wait_for_row(earth_prompt), 6) << page_dump();
    EXPECT_EQ(row_text(5), "         Sky Temperature (K)= 0");
    EXPECT_EQ(row_colour(5), light_blue);
    type_line("0");
    ASSERT_NE(wait_for_row(file_prompt), 0) << page_dump();
    EXPECT_EQ(row_text(6), " Enter Earth Temperature (K)? 0");
    EXPECT_EQ(row_text(7), "       Earth Temperature (K)= 0");
    EXPECT_EQ(row_colour(7), light_blue);
    EXPECT_EQ(row_text(8), "");
    EXPECT_EQ(row_text(9), close_hint);
    EXPECT_EQ(row_colour(9), light_blue);
    EXPECT_EQ(row_text(10), file_prompt);
    EXPECT_EQ(row_colour(10), grey);
}

TEST(calculator_dialogue, temperatures_out_of_range_are_refused_and_asked_again) {
    host_harness host(&calculator_main);
    ASSERT_NE(wait_for_row(sky_prompt), 0) << page_dump();
    type_line("10000000");
    int message = wait_for_row(" Sky temperature too high ... must be <= 9,999,999 K");
    ASSERT_NE(message, 0) << page_dump();
    EXPECT_EQ(row_colour(message), light_red);
    EXPECT_EQ(row_text(message - 1), "");
    EXPECT_EQ(row_text(message + 1), "");
    EXPECT_EQ(row_text(message + 2), key_prompt);
    EXPECT_EQ(row_colour(message + 2), light_blue);
    press('x');
    // The banner is not shown again.
    ASSERT_EQ(wait_for_row(sky_prompt), 1) << page_dump();
    EXPECT_EQ(row_text(2), "");

    type_line("50");
    ASSERT_EQ(wait_for_row(earth_prompt), 2) << page_dump();
    type_line("-3");
    message = wait_for_row(" Earth temperature must be >= 0 K");
    ASSERT_NE(message, 0) << page_dump();
    EXPECT_EQ(row_colour(message), light_red);
    press(' ');
    ASSERT_EQ(wait_for_row(earth_prompt), 2) << page_dump();
    EXPECT_EQ(row_text(1), "         Sky Temperature (K): 50");

    type_line("10000000");
    ASSERT_NE(wait_for_row(" Earth temperature too high ... must be <= 9,999,999 K"), 0)
        << page_dump();
    press(13);
    ASSERT_EQ(wait_for_row(earth_prompt), 2) << page_dump();
    EXPECT_EQ(row_text(1), "         Sky Temperature (K): 50");
    type_line("9999999");
    ASSERT_NE(wait_for_row(file_prompt), 0) << page_dump();
}

TEST(calculator_dialogue, empty_and_missing_file_names_return_to_the_prompt) {
    enter_table_folder();
    host_harness host(&calculator_main);
    enter_temperatures("10", "20");
    // The refusal in light red, the key prompt two rows below it, and after a key the prompt
    // again on row 2 under the closing hint.
    auto expect_refused = [](const char* refusal) {
        const int message = wait_for_row(refusal);
        ASSERT_NE(message, 0) << page_dump();
        EXPECT_EQ(row_colour(message), light_red);
        EXPECT_EQ(row_text(message + 2), key_prompt);
        press('k');
        ASSERT_EQ(wait_for_row(file_prompt), 2) << page_dump();
        EXPECT_EQ(row_text(1), close_hint);
    };
    press(13);
    expect_refused(" You did not set any FFtab file name");
    type_line("no_such_table.txt");
    expect_refused(" The FF Table file has not been found!");

    // A folder where a file is expected is not found either, and the run goes on.
    type_line("no_folder/table.txt");
    ASSERT_NE(wait_for_row(" The FF Table file has not been found!"), 0) << page_dump();
    press('k');
    ASSERT_EQ(wait_for_row(file_prompt), 2) << page_dump();
    EXPECT_FALSE(host.exited());
}

// ---------------------------------------------------------------------------------------------
// Results screens

TEST(calculator_results, isotropic_table_at_equal_temperatures_then_a_second_table) {
    enter_table_folder();
    generate_table("iso.txt", {"--pattern", "isotropic"});
    generate_table("nadir.txt", {"--pattern", "nadir", "--exponent", "4"});
    host_harness host(&calculator_main);
    enter_temperatures("100", "100");
    show_table("iso.txt");
    EXPECT_EQ(window_title(), "Tervala v1.56         FFTab: iso.txt");

    EXPECT_EQ(row_text(1), " Average Gain = 1.000 (/) = -0.00 dBi, rounded to 1 (0 dBi)!");
    EXPECT_EQ(row_text(2), " Max Gain = + 0.00 dBi at azimuth =   0 degree(s) and elevation =   0 "
                           "degree(s)");
    const std::string temperatures =
        "  T_sky =       100.00 K" + std::string(30, ' ') + " T_earth =       100.00 K";
    EXPECT_EQ(row_text(3), temperatures);
    EXPECT_EQ(row_text(4), header);
    for (int row = 1; row <= 2; ++row)
        EXPECT_EQ(row_colour(row), white) << row;
    EXPECT_EQ(row_colour(3), light_blue);
    EXPECT_EQ(row_colour(4), yellow);
    std::vector<std::string> rows = result_rows();
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i * 5);
        EXPECT_EQ(rows[i], tilt_row(i * 5, "100.00", "0.00", "100.00", "-20.000"));
        EXPECT_EQ(row_colour(5 + i), i * 5 == 30 ? light_red : yellow);
    }
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(row_colour(25), light_blue);

    // A key: the prompt at the top of a cleared screen; the next table keeps the temperatures.
    press('n');
    ASSERT_EQ(wait_for_row(file_prompt), 2) << page_dump();
    EXPECT_EQ(row_text(1), close_hint);
    show_table("nadir.txt");
    EXPECT_EQ(row_text(3), temperatures);
    // The maximum lies straight down: elevation -90.
    EXPECT_EQ(row_text(2), " Max Gain = +10.00 dBi at azimuth =   0 degree(s) and elevation = -90 "
                           "degree(s)");
}

TEST(calculator_results, highest_sky_temperature_fits_the_summary_row) {
    enter_table_folder();
    generate_table("iso.txt", {"--pattern", "isotropic"});
    host_harness host(&calculator_main);
    enter_temperatures("9999999", "0");
    show_table("iso.txt");
    const std::string temperatures =
        "  T_sky = 9,999,999.00 K" + std::string(30, ' ') + " T_earth =         0.00 K";
    EXPECT_EQ(row_text(3), temperatures);
    EXPECT_EQ(temperatures.size(), 79u);
}

TEST(calculator_results, decimal_commas_in_ten_and_seven_character_fields_read_as_points) {
    enter_table_folder();
    generate_table("dots.txt", {"--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7"});
    generate_table("comma10.txt",
                   {"--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7", "--comma"});
    generate_table("comma7.txt", {"--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7",
                                  "--comma", "--short-field"});
    host_harness host(&calculator_main);
    enter_temperatures("40", "250");
    show_table("dots.txt");
    std::vector<std::string> expected;
    for (int row = 1; row <= 23; ++row)
        expected.push_back(row_text(row));

    for (const char* name : {"comma10.txt", "comma7.txt"}) {
        SCOPED_TRACE(name);
        press(' ');
        ASSERT_EQ(wait_for_row(file_prompt), 2) << page_dump();
        type_line(name);
        // Watch the loading screen: the message appears, and only once.
        const std::string message = " Replacing commas by dots, please wait a little more!";
        int most = 0;
        ASSERT_TRUE(wait_until(
            [&] {
                int count = 0;
                for (int row = 1; row <= 25; ++row)
                    count += row_text(row) == message;
                most = std::max(most, count);
                return row_text(25) == key_prompt;
            },
            60s))
            << page_dump();
        EXPECT_EQ(most, 1);
        for (int row = 1; row <= 23; ++row)
            EXPECT_EQ(row_text(row), expected[row - 1]) << row;
    }
}

// ---------------------------------------------------------------------------------------------
// Tables that fail

TEST(calculator_failures, table_one_line_short_ends_with_the_format_message) {
    enter_table_folder();
    generate_table("short.txt", {"--pattern", "zenith", "--drop-last", "1"});
    host_harness host(&calculator_main);
    enter_temperatures("30", "280");
    type_line("short.txt");
    ASSERT_NE(wait_for_row("Press any key to continue", 60s), 0) << page_dump();
    // The loading screen stays above the message; its last line end scrolled the banner's
    // first line away.
    const char* const expected[] = {
        " G/T computation from Far Field Table by Quorvin with Dalmesh and Yettrin",
        "",
        " Enter   Sky Temperature (K)? 30",
        " Enter Earth Temperature (K)? 280",
        "",
        close_hint,
        " Enter FFTab's file name  _ _ _ .txt? short.txt",
        "",
        " Extracting the 65,341 Tot_dB values from the FF Table,",
        " looking at any possible comma and computing",
        " the 65,341 elements for the double integration,",
        " please, wait ...",
        "",
        " theta = 180 degrees ...",
        " theta = 135 degrees ...",
        " theta =  90 degrees ...",
        " theta =  45 degrees ...",
        " theta =  30 degrees ...",
        "",
        " The FF Table file is not in accordance with the right format",
        " (number of lines and/or content of lines).",
        "",
        " Please close the program window ...",
        "",
        "Press any key to continue",
    };
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(row_text(row), expected[row - 1]) << row;
    EXPECT_EQ(row_colour(20), light_red);
    EXPECT_EQ(row_colour(21), light_red);
    EXPECT_EQ(row_colour(23), light_blue);
    for (int row : {9, 10, 11, 12, 14, 15, 16, 17, 18})
        EXPECT_EQ(row_colour(row), grey) << row;
    EXPECT_EQ(end_with_a_key(host), 0);
}

TEST(calculator_failures, last_line_that_is_not_azimuth_360_is_a_format_error) {
    enter_table_folder();
    generate_table("shifted.txt", {"--pattern", "isotropic", "--extra-block-line", "100"});
    host_harness host(&calculator_main);
    enter_temperatures("30", "280");
    type_line("shifted.txt");
    ASSERT_NE(wait_for_row("Press any key to continue", 60s), 0) << page_dump();
    EXPECT_NE(wait_for_row(" The FF Table file is not in accordance with the right format", 1s), 0)
        << page_dump();
    EXPECT_EQ(row_text(23), " Please close the program window ...");
}

TEST(calculator_failures, first_data_lines_not_one_degree_apart_fail_the_resolution_check) {
    enter_table_folder();
    generate_table("coarse.txt", {"--pattern", "isotropic", "--zero-labels"});
    host_harness host(&calculator_main);
    enter_temperatures("30", "280");
    type_line("coarse.txt");
    ASSERT_NE(wait_for_row("Press any key to continue", 20s), 0) << page_dump();
    int message = wait_for_row(" The FF Table must be of 1 deg. resolution but is not!", 1s);
    ASSERT_EQ(message, 10) << page_dump();
    EXPECT_EQ(row_colour(message), light_red);
    EXPECT_EQ(row_text(11), "");
    EXPECT_EQ(row_text(12), " Please close the program window ...");
    EXPECT_EQ(row_colour(12), light_blue);
    EXPECT_EQ(row_text(25), "Press any key to continue");
    EXPECT_EQ(end_with_a_key(host), 0);
}

TEST(calculator_failures, table_of_fewer_than_twelve_lines_reports_error_62_at_line_309) {
    enter_table_folder();
    generate_table("stub.txt", {"--keep-lines", "5"});
    host_harness host(&calculator_main);
    enter_temperatures("30", "280");
    type_line("stub.txt");
    int report = wait_for_row("Error 62 at line 309");
    ASSERT_NE(report, 0) << page_dump();
    EXPECT_EQ(page_row(report).substr(0, 21), "Error 62 at line 309 ");
    EXPECT_EQ(row_colour(report), light_red);
    EXPECT_EQ(row_text(report + 1), "");
    EXPECT_EQ(row_text(report + 2), " Press any key to close the windows!");
    EXPECT_EQ(row_colour(report + 2), light_blue);
    press('q');
    EXPECT_EQ(host.wait_for_exit(5s), 0);
}

TEST(calculator_failures, both_temperatures_zero_with_a_lossless_table_fail_at_line_869) {
    enter_table_folder();
    generate_table("iso.txt", {"--pattern", "isotropic"});
    host_harness host(&calculator_main);
    enter_temperatures("0", "0");
    type_line("iso.txt");
    int report = wait_for_row("Error 5 at line 869", 60s);
    // The summary and the header stand above the report; no row was printed.
    ASSERT_EQ(report, 5) << page_dump();
    EXPECT_EQ(row_text(4), header);
    EXPECT_EQ(row_colour(5), light_red);
    EXPECT_EQ(row_text(7), " Press any key to close the windows!");
    press('q');
    EXPECT_EQ(host.wait_for_exit(5s), 0);
}

TEST(calculator_failures, gains_of_minus_1000_dbi_leave_no_average_gain_to_take_the_log_of) {
    enter_table_folder();
    generate_table("dead.txt", {"--pattern", "constant", "--gain", "-1000"});
    host_harness host(&calculator_main);
    enter_temperatures("30", "280");
    type_line("dead.txt");
    // The integrals are far below the smallest single value: the average gain is 0.
    int report = wait_for_row("Error 5 at line 455", 60s);
    ASSERT_NE(report, 0) << page_dump();
    EXPECT_EQ(row_text(report + 2), " Press any key to close the windows!");
}

// ---------------------------------------------------------------------------------------------
// The printed numbers against a computation of their own, straight from the formulas.

namespace {

struct expected_results {
    double average_gain = 0;
    double loss = 0;
    double g_over_t[19] = {};
};

// Trapezoidal weight of index i in lo..hi: half at the bounds, and a single index counts once.
long double edge(int i, int lo, int hi) {
    return lo == hi ? 1 : (i == lo || i == hi ? 0.5L : 1);
}

// Trapezoidal integral of w over a (phi, theta) rectangle.
long double rectangle(const std::vector<long double>& w, int phi_0, int phi_1, int theta_0,
                      int theta_1) {
    long double total = 0;
    for (int phi = phi_0; phi <= phi_1; ++phi)
        for (int theta = theta_0; theta <= theta_1; ++theta)
            total += w[phi * 181 + theta] * edge(phi, phi_0, phi_1) * edge(theta, theta_0, theta_1);
    return total;
}

expected_results compute_expected(const std::string& path, double t_sky, double t_earth) {
    std::ifstream in(path);
    std::string line;
    for (int i = 0; i < 9; ++i)
        std::getline(in, line);
    const long double deg = 3.14159265358979323846L / 180;
    std::vector<long double> w(361 * 181);
    double max_db = -1000;
    for (int theta = 180; theta >= 0; --theta) {
        for (int i = 0; i < 3; ++i)
            std::getline(in, line);
        for (int phi = 0; phi <= 360; ++phi) {
            std::getline(in, line);
            std::string field = line.size() >= 26 ? line.substr(25, 10) : "";
            for (char& c : field)
                if (c == ',') c = '.';
            double db = std::strtod(field.c_str(), nullptr);
            max_db = std::max(max_db, db);
            w[phi * 181 + theta] = std::pow(10.0L, db / 10) * std::sin(theta * deg) * deg * deg;
        }
    }
    auto sky = [&](int a) {
        return rectangle(w, 0, 90, 0, 90 + a) + rectangle(w, 270, 360, 0, 90 + a) +
               rectangle(w, 90, 270, 0, 90 - a);
    };
    auto earth = [&](int a) {
        return rectangle(w, 0, 90, 90 + a, 180) + rectangle(w, 270, 360, 90 + a, 180) +
               rectangle(w, 90, 270, 90 - a, 180);
    };
    expected_results r;
    const long double average = (sky(0) + earth(0)) / (4 * 3.14159265358979323846L);
    const bool lossless = average > 0.999L;
    r.average_gain = static_cast<double>(average);
    r.loss = lossless ? 0 : static_cast<double>((1 / average - 1) * 290);
    for (int i = 0; i < 19; ++i) {
        long double s = sky(5 * i), e = earth(5 * i);
        long double pattern = (s * t_sky + e * t_earth) / (s + e);
        long double total = lossless ? pattern : (pattern - 290) * average + 290;
        r.g_over_t[i] = static_cast<double>(max_db - 10 * std::log10(total));
    }
    return r;
}

double number_at(const std::string& row, std::size_t first_column, std::size_t width) {
    std::string text = row.substr(first_column - 1, width);
    std::erase(text, ',');
    return std::strtod(text.c_str(), nullptr);
}

// A printed value agrees when it is the expected value rounded to its printed decimals.
void expect_printed(double printed, double expected, int decimals, const char* what) {
    EXPECT_LE(std::fabs(printed - expected), 0.5 * std::pow(10.0, -decimals) + 1e-9)
        << what << ": printed " << printed << ", computed " << expected;
}

} // namespace

TEST(calculator_results, printed_numbers_agree_with_an_independent_computation) {
    enter_table_folder();
    struct table {
        const char* name;
        std::vector<std::string> options;
    };
    const table tables[] = {
        {"zenith.txt", {"--pattern", "zenith", "--exponent", "4", "--efficiency", "0.8"}},
        {"beam.txt",
         {"--pattern", "horizon", "--exponent", "10", "--efficiency", "0.55", "--comma"}},
    };
    for (const table& t : tables)
        generate_table(t.name, t.options);
    host_harness host(&calculator_main);
    enter_temperatures("35", "290");
    for (const table& t : tables) {
        SCOPED_TRACE(t.name);
        if (row_text(25) == key_prompt) {
            press(' ');
            ASSERT_EQ(wait_for_row(file_prompt), 2) << page_dump();
        }
        show_table(t.name);
        expected_results r = compute_expected(t.name, 35, 290);
        // Variant A: the antenna has losses.
        EXPECT_EQ(row_text(1).substr(row_text(1).size() - 4), " dBi");
        expect_printed(number_at(row_text(1), 17, 5), r.average_gain, 3, "average gain");
        for (int i = 0; i < 19; ++i) {
            SCOPED_TRACE(i * 5);
            std::string row = row_text(5 + i);
            expect_printed(number_at(row, 33, 6), r.loss, 2, "loss temperature");
            expect_printed(number_at(row, 62, 7), r.g_over_t[i], 3, "G/T");
        }
    }
}
