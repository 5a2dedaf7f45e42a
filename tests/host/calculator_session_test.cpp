// The calculator on its program thread, driven through the keyboard intake with the text page
// read back: dialogue, tables that load, tables that fail, and the printed numbers checked
// against a computation of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/step_lines.h"
#include "support/calculator_session.h"

using namespace tervala;
using namespace tervala::test;

namespace {

constexpr int light_blue = 9, light_red = 12, yellow = 14, white = 15, grey = 7;

const char* const close_hint = " Close Tervala by clicking (x) in frame or";
const char* const header = " Alpha (deg.)  T_pattern (K)   T_loss (K)   T_total (K)     G/T (dB)";
const char* const close_windows = " Press any key to close the windows!";
const char* const please_close = " Please close the program window ...";
const char* const format_message = " The FF Table file is not in accordance with the right format";

// Types a table name and waits for its results screen.
void show_table(calculator_session& s, const std::string& name) {
    s.type_line(name);
    ASSERT_NE(s.wait_for_row(key_prompt, 60s), 0) << s.page_dump();
    ASSERT_EQ(s.row_text(25), key_prompt) << s.page_dump();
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
    calculator_session s;
    ASSERT_NE(s.wait_for_row(sky_prompt), 0) << s.page_dump();
    EXPECT_EQ(s.row_text(1), " Tervala_V1-56");
    EXPECT_EQ(s.row_colour(1), yellow);
    EXPECT_EQ(s.row_text(2),
              " G/T computation from Far Field Table by Quorvin with Dalmesh and Yettrin");
    EXPECT_EQ(s.row_colour(2), grey);
    EXPECT_EQ(s.row_text(3), "");
    EXPECT_EQ(s.row_text(4), sky_prompt);
    EXPECT_EQ(s.caption(), "Tervala v1.56: G/T computed with noise sphere rotation");

    s.type_line("");
    ASSERT_EQ(s.wait_for_row(earth_prompt), 6) << s.page_dump();
    EXPECT_EQ(s.row_text(5), "         Sky Temperature (K)= 0");
    EXPECT_EQ(s.row_colour(5), light_blue);
    s.type_line("0");
    ASSERT_NE(s.wait_for_row(file_prompt), 0) << s.page_dump();
    EXPECT_EQ(s.row_text(6), " Enter Earth Temperature (K)? 0");
    EXPECT_EQ(s.row_text(7), "       Earth Temperature (K)= 0");
    EXPECT_EQ(s.row_colour(7), light_blue);
    EXPECT_EQ(s.row_text(8), "");
    EXPECT_EQ(s.row_text(9), close_hint);
    EXPECT_EQ(s.row_colour(9), light_blue);
    EXPECT_EQ(s.row_text(10), file_prompt);
    EXPECT_EQ(s.row_colour(10), grey);
}

TEST(calculator_dialogue, temperatures_out_of_range_are_refused_and_asked_again) {
    calculator_session s;
    ASSERT_NE(s.wait_for_row(sky_prompt), 0) << s.page_dump();
    s.type_line("10000000");
    int message = s.wait_for_row(" Sky temperature too high ... must be <= 9,999,999 K");
    ASSERT_NE(message, 0) << s.page_dump();
    EXPECT_EQ(s.row_colour(message), light_red);
    EXPECT_EQ(s.wait_for_row(key_prompt), message + 2) << s.page_dump();
    EXPECT_EQ(s.row_text(message - 1), "");
    EXPECT_EQ(s.row_text(message + 1), "");
    EXPECT_EQ(s.row_colour(message + 2), light_blue);
    s.press('x');
    // The banner is not shown again.
    ASSERT_EQ(s.wait_for_row(sky_prompt), 1) << s.page_dump();
    EXPECT_EQ(s.row_text(2), "");

    s.type_line("50");
    ASSERT_EQ(s.wait_for_row(earth_prompt), 2) << s.page_dump();
    // Each refusal of the earth temperature: its message in light red, a key, and the prompt
    // again under the sky temperature already entered.
    struct refusal {
        const char* typed;
        const char* message;
        int32_t key;
    };
    const refusal refusals[] = {
        {"-3", " Earth temperature must be >= 0 K", ' '},
        {"10000000", " Earth temperature too high ... must be <= 9,999,999 K", 13},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.typed);
        s.type_line(r.typed);
        message = s.wait_for_row(r.message);
        ASSERT_NE(message, 0) << s.page_dump();
        EXPECT_EQ(s.row_colour(message), light_red);
        s.press(r.key);
        ASSERT_TRUE(wait_until([&] { return s.row_text(message).empty(); })) << s.page_dump();
        ASSERT_EQ(s.wait_for_row(earth_prompt), 2) << s.page_dump();
        EXPECT_EQ(s.row_text(1), "         Sky Temperature (K): 50");
    }
    s.type_line("9999999");
    ASSERT_NE(s.wait_for_row(file_prompt), 0) << s.page_dump();
}

TEST(calculator_dialogue, empty_and_missing_file_names_return_to_the_prompt) {
    enter_table_folder();
    calculator_session s;
    s.enter_temperatures("10", "20");
    // Each refusal in light red, the key prompt two rows below it, and after a key the prompt
    // again on row 2 under the closing hint. A folder where a file is expected is not found
    // either, and the run goes on.
    struct refusal {
        const char* name;
        const char* message;
    };
    const refusal refusals[] = {
        {"", " You did not set any FFtab file name"},
        {"no_such_table.txt", " The FF Table file has not been found!"},
        {"no_folder/table.txt", " The FF Table file has not been found!"},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        s.type_line(r.name);
        const int message = s.wait_for_row(r.message);
        ASSERT_NE(message, 0) << s.page_dump();
        EXPECT_EQ(s.row_colour(message), light_red);
        // The key prompt is printed after the message: wait for it rather than read at once.
        EXPECT_EQ(s.wait_for_row(key_prompt), message + 2) << s.page_dump();
        s.press('k');
        ASSERT_TRUE(wait_until([&] { return s.row_text(message).empty(); })) << s.page_dump();
        ASSERT_EQ(s.wait_for_row(file_prompt), 2) << s.page_dump();
        EXPECT_EQ(s.row_text(1), close_hint);
    }
    EXPECT_FALSE(s.host().exited());
}

// ---------------------------------------------------------------------------------------------
// Results screens

TEST(calculator_results, isotropic_table_at_equal_temperatures_then_a_second_table) {
    enter_table_folder();
    generate_table("iso.txt", {"--pattern", "isotropic"});
    generate_table("nadir.txt", {"--pattern", "nadir", "--exponent", "4"});
    calculator_session s;
    s.enter_temperatures("100", "100");
    show_table(s, "iso.txt");
    EXPECT_EQ(s.caption(), "Tervala v1.56         FFTab: iso.txt");

    EXPECT_EQ(s.row_text(1), " Average Gain = 1.000 (/) = -0.00 dBi, rounded to 1 (0 dBi)!");
    EXPECT_EQ(s.row_text(2),
              " Max Gain = + 0.00 dBi at azimuth =   0 degree(s) and elevation =   0 "
              "degree(s)");
    const std::string temperatures =
        "  T_sky =       100.00 K" + std::string(30, ' ') + " T_earth =       100.00 K";
    EXPECT_EQ(s.row_text(3), temperatures);
    EXPECT_EQ(s.row_text(4), header);
    for (int row = 1; row <= 2; ++row)
        EXPECT_EQ(s.row_colour(row), white) << row;
    EXPECT_EQ(s.row_colour(3), light_blue);
    EXPECT_EQ(s.row_colour(4), yellow);
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i * 5);
        EXPECT_EQ(s.row_text(5 + i), tilt_row(i * 5, "100.00", "0.00", "100.00", "-20.000"));
        EXPECT_EQ(s.row_colour(5 + i), i * 5 == 30 ? light_red : yellow);
    }
    EXPECT_EQ(s.row_text(24), "");
    EXPECT_EQ(s.row_colour(25), light_blue);

    // A key: the prompt at the top of a cleared screen; the next table keeps the temperatures.
    s.press('n');
    ASSERT_EQ(s.wait_for_row(file_prompt), 2) << s.page_dump();
    EXPECT_EQ(s.row_text(1), close_hint);
    show_table(s, "nadir.txt");
    EXPECT_EQ(s.row_text(3), temperatures);
    // The maximum lies straight down: elevation -90.
    EXPECT_EQ(s.row_text(2),
              " Max Gain = +10.00 dBi at azimuth =   0 degree(s) and elevation = -90 "
              "degree(s)");
}

TEST(calculator_results, highest_sky_temperature_fits_the_summary_row) {
    enter_table_folder();
    generate_table("iso.txt", {"--pattern", "isotropic"});
    calculator_session s;
    s.enter_temperatures("9999999", "0");
    show_table(s, "iso.txt");
    const std::string temperatures =
        "  T_sky = 9,999,999.00 K" + std::string(30, ' ') + " T_earth =         0.00 K";
    EXPECT_EQ(s.row_text(3), temperatures);
    EXPECT_EQ(temperatures.size(), 79u);
}

TEST(calculator_results, decimal_commas_in_ten_and_seven_character_fields_read_as_points) {
    enter_table_folder();
    generate_table("dots.txt", {"--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7"});
    generate_table("comma10.txt",
                   {"--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7", "--comma"});
    generate_table("comma7.txt", {"--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7",
                                  "--comma", "--short-field"});
    calculator_session s;
    s.enter_temperatures("40", "250");
    show_table(s, "dots.txt");
    std::vector<std::string> expected;
    for (int row = 1; row <= 23; ++row)
        expected.push_back(s.row_text(row));

    for (const char* name : {"comma10.txt", "comma7.txt"}) {
        SCOPED_TRACE(name);
        s.press(' ');
        ASSERT_EQ(s.wait_for_row(file_prompt), 2) << s.page_dump();
        // Watch the loading screen after every step of the message: it appears, and only once.
        const step_watch watch(s, " Replacing commas by dots, please wait a little more!",
                               step_line::comma_message);
        s.type_line(name);
        ASSERT_TRUE(wait_until([&] { return s.row_text(25) == key_prompt; }, 60s)) << s.page_dump();
        EXPECT_EQ(watch.most_rows(), 1);
        for (int row = 1; row <= 23; ++row)
            EXPECT_EQ(s.row_text(row), expected[row - 1]) << row;
    }
}

TEST(calculator_results, cr_lf_tables_show_the_screen_of_their_lf_twins) {
    // The Windows ZIP ships its example tables with CR LF line ends.
    enter_table_folder();
    const std::vector<std::vector<std::string>> patterns{
        {"--pattern", "zenith", "--exponent", "4", "--efficiency", "0.8"},
        {"--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7"},
        {"--pattern", "isotropic"}};
    calculator_session s;
    s.enter_temperatures("10", "290");
    bool first = true;
    auto screen_of = [&](const std::string& name) {
        if (!first) {
            s.press(' ');
            EXPECT_EQ(s.wait_for_row(file_prompt), 2) << s.page_dump();
        }
        first = false;
        show_table(s, name);
        std::vector<std::string> rows;
        for (int row = 1; row <= 23; ++row)
            rows.push_back(s.row_text(row));
        return rows;
    };
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        SCOPED_TRACE(patterns[p][1]);
        const std::string lf = "lf" + std::to_string(p) + ".txt";
        const std::string cr_lf = "crlf" + std::to_string(p) + ".txt";
        std::vector<std::string> with_cr_lf = patterns[p];
        with_cr_lf.push_back("--crlf");
        generate_table(lf, patterns[p]);
        generate_table(cr_lf, with_cr_lf);
        const std::vector<std::string> expected = screen_of(lf);
        EXPECT_EQ(screen_of(cr_lf), expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Tables that fail

TEST(calculator_failures, table_one_line_short_ends_with_the_format_message) {
    enter_table_folder();
    generate_table("short.txt", {"--pattern", "zenith", "--drop-last", "1"});
    calculator_session s;
    s.enter_temperatures("30", "280");
    s.type_line("short.txt");
    ASSERT_NE(s.wait_for_row("Press any key to continue", 60s), 0) << s.page_dump();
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
        format_message,
        " (number of lines and/or content of lines).",
        "",
        please_close,
        "",
        "Press any key to continue",
    };
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(s.row_text(row), expected[row - 1]) << row;
    EXPECT_EQ(s.row_colour(20), light_red);
    EXPECT_EQ(s.row_colour(21), light_red);
    EXPECT_EQ(s.row_colour(23), light_blue);
    for (int row : {9, 10, 11, 12, 14, 15, 16, 17, 18})
        EXPECT_EQ(s.row_colour(row), grey) << row;
    EXPECT_EQ(s.end_with_a_key(), 0);
}

// A table the reader refuses: its message in light red, an empty row, the request to close the
// window in light blue and the end prompt on the bottom row; a key ends the process.
TEST(calculator_failures, refused_tables_end_with_their_message_and_the_end_prompt) {
    struct row {
        const char* name;
        std::vector<std::string> options;
        const char* message;
        int message_row;
        int close_row;
    };
    const row rows[] = {
        // The last line is not azimuth 360.
        {"shifted.txt",
         {"--pattern", "isotropic", "--extra-block-line", "100"},
         format_message,
         20,
         23},
        // The first data lines are not one degree apart.
        {"coarse.txt",
         {"--pattern", "isotropic", "--zero-labels"},
         " The FF Table must be of 1 deg. resolution but is not!",
         10,
         12},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        enter_table_folder();
        generate_table(r.name, r.options);
        calculator_session s;
        s.enter_temperatures("30", "280");
        s.type_line(r.name);
        ASSERT_EQ(s.wait_for_row("Press any key to continue", 60s), 25) << s.page_dump();
        ASSERT_EQ(s.wait_for_row(r.message, 1s), r.message_row) << s.page_dump();
        EXPECT_EQ(s.row_colour(r.message_row), light_red);
        EXPECT_EQ(s.row_text(r.close_row - 1), "");
        EXPECT_EQ(s.row_text(r.close_row), please_close);
        EXPECT_EQ(s.row_colour(r.close_row), light_blue);
        EXPECT_EQ(s.end_with_a_key(), 0);
    }
}

// A runtime error while a table is read or computed reaches the calculator's handler: the error
// and its step line in light red, the key prompt two rows below, and a key ends the process.
TEST(calculator_failures, runtime_errors_report_their_number_and_step_line) {
    struct row {
        const char* name;
        std::vector<std::string> options;
        const char* sky;
        const char* earth;
        const char* report;
        int report_row; // 0: wherever it lands
    };
    const row rows[] = {
        // Fewer than twelve lines: the resolution check reads past the end.
        {"stub.txt", {"--keep-lines", "5"}, "30", "280", "Error 62 at line 309", 0},
        // Both temperatures zero and no loss: the summary and the header stand above the report,
        // no tilt row was printed.
        {"iso.txt", {"--pattern", "isotropic"}, "0", "0", "Error 5 at line 869", 5},
        // Gains of -1000 dBi: the integrals are far below the smallest single value, so the
        // average gain is 0.
        {"dead.txt",
         {"--pattern", "constant", "--gain", "-1000"},
         "30",
         "280",
         "Error 5 at line 455",
         0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.report);
        enter_table_folder();
        generate_table(r.name, r.options);
        calculator_session s;
        s.enter_temperatures(r.sky, r.earth);
        s.type_line(r.name);
        const int report = s.wait_for_row(r.report, 60s);
        ASSERT_NE(report, 0) << s.page_dump();
        if (r.report_row != 0) {
            EXPECT_EQ(report, r.report_row) << s.page_dump();
            EXPECT_EQ(s.row_text(report - 1), header);
        }
        EXPECT_EQ(s.page_row(report).substr(0, std::string(r.report).size() + 1),
                  std::string(r.report) + " ");
        EXPECT_EQ(s.row_colour(report), light_red);
        EXPECT_EQ(s.wait_for_row(close_windows), report + 2) << s.page_dump();
        EXPECT_EQ(s.row_text(report + 1), "");
        EXPECT_EQ(s.row_colour(report + 2), light_blue);
        s.press('q');
        EXPECT_EQ(s.host().wait_for_exit(), 0);
    }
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
    calculator_session s;
    s.enter_temperatures("35", "290");
    for (const table& t : tables) {
        SCOPED_TRACE(t.name);
        if (s.row_text(25) == key_prompt) {
            s.press(' ');
            ASSERT_EQ(s.wait_for_row(file_prompt), 2) << s.page_dump();
        }
        show_table(s, t.name);
        expected_results r = compute_expected(t.name, 35, 290);
        // Variant A: the antenna has losses.
        const std::string summary = s.row_text(1);
        EXPECT_EQ(summary.substr(summary.size() - 4), " dBi");
        expect_printed(number_at(summary, 17, 5), r.average_gain, 3, "average gain");
        for (int i = 0; i < 19; ++i) {
            SCOPED_TRACE(i * 5);
            const std::string row = s.row_text(5 + i);
            expect_printed(number_at(row, 33, 6), r.loss, 2, "loss temperature");
            expect_printed(number_at(row, 62, 7), r.g_over_t[i], 3, "G/T");
        }
    }
}
