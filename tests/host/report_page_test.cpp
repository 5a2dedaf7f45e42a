// tervala-report against the calculator itself: for the same tables and temperatures, its text
// output must be the results screen the calculator shows, row by row. nec2c output files read
// directly must give the screen of the table the converter makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/calculator_session.h"
#include "support/report_run.h"

using namespace tervala;
using namespace tervala::test;

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The report's text output cut into one block of lines per table (without the FFTab line, the
// conditions of an input that is no table and the notes of warnings, which the calculator does
// not show).
std::vector<std::vector<std::string>> report_blocks(const std::string& text) {
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& line : split_lines(text)) {
        if (line.rfind("FFTab: ", 0) == 0)
            blocks.emplace_back();
        else if (!line.empty() && !blocks.empty() && line.rfind(" Warning: ", 0) != 0 &&
                 line.rfind("Conditions: ", 0) != 0)
            blocks.back().push_back(trimmed(line));
    }
    return blocks;
}

// Types the temperatures, then shows every table in turn and compares the screen's rows 1..23
// with the block of the report. `shown[i]` is the name typed into the calculator for the table
// whose report is block i.
void expect_screens_equal_report(const std::string& sky, const std::string& earth,
                                 const std::vector<std::string>& shown,
                                 const std::vector<std::string>& report_names) {
    command_result report = run_report([&] {
        // A worker per table whatever the machine, so that the sanitizer builds run the
        // parallel path too.
        std::vector<std::string> args{"--sky", sky,      "--earth",
                                      earth,   "--jobs", std::to_string(report_names.size())};
        args.insert(args.end(), report_names.begin(), report_names.end());
        return args;
    }());
    ASSERT_EQ(report.exit_code, 0) << report.out;
    std::vector<std::vector<std::string>> blocks = report_blocks(report.out);
    ASSERT_EQ(blocks.size(), shown.size()) << report.out;

    calculator_session s;
    s.enter_temperatures(sky, earth);
    for (std::size_t t = 0; t < shown.size(); ++t) {
        SCOPED_TRACE(shown[t]);
        ASSERT_NE(s.wait_for_row(file_prompt), 0) << s.page_dump();
        s.type_line(shown[t]);
        ASSERT_EQ(s.wait_for_row(key_prompt, 60s), 25) << s.page_dump();
        ASSERT_EQ(blocks[t].size(), 23u) << report.out;
        for (int row = 1; row <= 23; ++row)
            EXPECT_EQ(blocks[t][static_cast<std::size_t>(row - 1)], s.row_text(row))
                << "row " << row;
        s.press(' ');
    }
}

} // namespace

TEST(report_page, text_output_equals_the_calculator_screen_for_generated_tables) {
    enter_table_folder();
    generate_table("iso.txt", {"--pattern", "isotropic"});
    generate_table("zen.txt", {"--pattern", "zenith", "--efficiency", "0.8", "--comma"});
    generate_table("hor.txt", {"--pattern", "horizon", "--exponent", "6", "--efficiency", "0.15",
                               "--short-field", "--crlf"});
    std::vector<std::string> tables{"iso.txt", "zen.txt", "hor.txt"};
    expect_screens_equal_report("10", "290", tables, tables);
}

TEST(report_page, extreme_temperatures_give_the_same_screen) {
    enter_table_folder();
    generate_table("nadir.txt", {"--pattern", "nadir", "--exponent", "2", "--efficiency", "0.999"});
    expect_screens_equal_report("9999999", "0.5", {"nadir.txt"}, {"nadir.txt"});
}

TEST(report_page, nec2c_output_read_directly_equals_the_screen_of_its_converted_table) {
#ifdef _WIN32
    GTEST_SKIP() << "nec2c is a Linux program; tests/windows/ compares the Windows report of its "
                    "output with the Linux one";
#endif
    enter_table_folder();
    for (const char* deck : {"dipole", "yagi"}) {
        std::string out = run_nec2c(deck);
        ASSERT_EQ(convert_nec_output(out, std::string(deck) + ".txt"), 0) << deck;
    }
    expect_screens_equal_report("35", "290", {"dipole.txt", "yagi.txt"},
                                {"dipole.out", "yagi.out"});
}
