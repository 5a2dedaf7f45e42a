// Hostile input to the whole calculator, headless: whatever table or name the user gives it, a
// run ends in the table reader's own message or error path, never in a crash or a hang.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "calculator/calculator_main.h"
#include "host/window_title.h"
#include "support/calculator_session.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;
namespace fs = std::filesystem;

namespace {

constexpr auto table_time = 180s; // a full table under the sanitizers on a loaded machine

const char* const not_found_text = " The FF Table file has not been found!";
const char* const format_text = " The FF Table file is not in accordance with the right format";
const char* const resolution_text = " The FF Table must be of 1 deg. resolution but is not!";

struct hostile_input_test : ::testing::Test {
    std::unique_ptr<host_harness> run;

    void SetUp() override { enter_table_folder(); }

    // Starts the calculator and enters both temperatures; the file-name prompt is on the page.
    void start() {
        run = std::make_unique<host_harness>(&calculator_main);
        enter_temperatures("50", "290");
    }

    // The name is refused as not found; a key brings the prompt back at the top.
    void expect_not_found() {
        ASSERT_NE(wait_for_row(not_found_text, table_time), 0) << page_dump();
        press(' ');
        ASSERT_EQ(wait_for_text("Enter FFTab's file name"), 2) << page_dump();
    }

    // The table ends the program with a message and the end prompt; a key ends the process.
    void expect_end_with(const char* message) {
        ASSERT_NE(wait_for_row(message, table_time), 0) << page_dump();
        ASSERT_NE(wait_for_row(" Please close the program window ..."), 0) << page_dump();
        ASSERT_EQ(wait_for_row("Press any key to continue"), 25) << page_dump();
        EXPECT_EQ(end_with_a_key(*run), 0);
    }

    // The general error report with its number and step line; a key ends the process.
    void expect_error_report(const std::string& report) {
        ASSERT_NE(wait_for_row(report, table_time), 0) << page_dump();
        ASSERT_NE(wait_for_row(" Press any key to close the windows!"), 0) << page_dump();
        press(' ');
        EXPECT_EQ(run->wait_for_exit(10s), 0);
    }

    // The results screen of a table; a key brings the prompt back.
    std::string expect_results() {
        EXPECT_NE(wait_for_text("Alpha (deg.)", table_time), 0) << page_dump();
        EXPECT_EQ(wait_for_row(" Press any key to continue!"), 25) << page_dump();
        std::string screen = page_dump();
        press(' ');
        EXPECT_NE(wait_for_text("Enter FFTab's file name"), 0) << page_dump();
        return screen;
    }
};

std::string random_bytes(std::size_t n, uint32_t seed, bool keep_breaks) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) {
        int b;
        do
            b = static_cast<int>(random() & 0xFF);
        while (b == 26 || (!keep_breaks && (b == 13 || b == 10)));
        c = static_cast<char>(b);
    }
    return s;
}

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The same table with every line break replaced by `line_break`.
void rewrite_breaks(const std::string& from, const std::string& to, std::string_view line_break) {
    const std::string text = read_file(from);
    std::string out;
    std::size_t k = 0;
    while (k < text.size()) {
        std::size_t end = text.find_first_of("\r\n", k);
        if (end == std::string::npos) end = text.size();
        out.append(text, k, end - k);
        out += line_break;
        k = end;
        if (k < text.size() && text[k] == '\r') ++k;
        if (k < text.size() && text[k] == '\n') ++k;
    }
    write_file(to, out);
}

} // namespace

TEST_F(hostile_input_test, binary_garbage_ends_in_the_reader_messages) {
    // Garbage without line breaks is one line: the twelve lines before the resolution check run
    // out at the second read.
    write_file("one_line.bin", random_bytes(1 << 20, 1, false));
    start();
    type_line("one_line.bin");
    expect_error_report("Error 62 at line 309");
}

TEST_F(hostile_input_test, garbage_lines_fail_the_resolution_check) {
    std::string text;
    for (int k = 0; k < 40; ++k)
        text += random_bytes(60, 100 + static_cast<uint32_t>(k), false) + "\r\n";
    write_file("lines.bin", text);
    start();
    type_line("lines.bin");
    expect_end_with(resolution_text);
}

TEST_F(hostile_input_test, garbage_in_the_shape_of_a_table_fails_the_last_line_check) {
    // Right labels on lines 13 and 14 and the right number of lines, garbage everywhere else.
    std::string text;
    for (int k = 1; k <= 65893; ++k) {
        if (k == 13)
            text += "  0";
        else if (k == 14)
            text += "  1";
        text += random_bytes(40, static_cast<uint32_t>(k), false) + "\n";
    }
    write_file("shaped.bin", text);
    start();
    type_line("shaped.bin");
    expect_end_with(format_text);
}

TEST_F(hostile_input_test, a_50_mb_line_without_a_break_ends_in_the_error_report) {
    {
        std::ofstream out("huge.txt", std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int k = 0; k < 50; ++k)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    start();
    type_line("huge.txt");
    expect_error_report("Error 62 at line 309");
    fs::remove("huge.txt");
}

TEST_F(hostile_input_test, cr_only_and_lf_cr_tables_read_like_the_plain_one) {
    generate_table("plain.txt", {"--pattern", "zenith"});
    rewrite_breaks("plain.txt", "cr.txt", "\r");
    rewrite_breaks("plain.txt", "lfcr.txt", "\n\r");
    start();
    type_line("plain.txt");
    const std::string plain = expect_results();
    for (const char* name : {"cr.txt", "lfcr.txt"}) {
        SCOPED_TRACE(name);
        type_line(name);
        EXPECT_EQ(expect_results(), plain);
    }
}

TEST_F(hostile_input_test, a_ctrl_z_inside_the_blocks_ends_the_table_early) {
    generate_table("table.txt", {"--pattern", "zenith"});
    std::string text = read_file("table.txt");
    text.insert(text.size() / 2, 1, '\x1a');
    write_file("table.txt", text);
    start();
    type_line("table.txt");
    expect_end_with(format_text);
}

TEST_F(hostile_input_test, a_folder_as_the_name_is_not_found) {
    fs::create_directory("folder");
    start();
    type_line("folder");
    expect_not_found();
}

TEST_F(hostile_input_test, names_with_spaces_quotes_and_commas_open_their_tables) {
    // A comma needs a quoted item (the quotes are not part of the name); a quote inside an item
    // and spaces are typed as they are.
    generate_table("my table.txt", {});
    generate_table("say \"hi\".txt", {});
    generate_table("a,b.txt", {});
    start();
    type_line("my table.txt");
    expect_results();
    type_line("say \"hi\".txt");
    expect_results();
    type_line("\"a,b.txt\"");
    expect_results();
    // Unquoted, the comma is refused at once and the rest is typed on: "ab.txt" does not exist.
    type_line("a,b.txt");
    expect_not_found();
}

TEST_F(hostile_input_test, a_255_character_name_is_entered_whole) {
    const std::string name = std::string(251, 'n') + ".txt";
    generate_table(name, {});
    start();
    type_line(name + "ignored beyond 255");
    expect_results();
}

TEST_F(hostile_input_test, a_table_removed_after_the_resolution_check_is_not_found) {
    generate_table("gone.txt", {});
    start();
    type_line("gone.txt");
    // The title names the table once the resolution check has passed; the second opening
    // follows a two-second pause.
    ASSERT_TRUE(wait_until(
        [] {
            const auto title = window_title();
            return title && title->find("FFTab: gone.txt") != std::string::npos;
        },
        table_time));
    fs::remove("gone.txt");
    expect_not_found();
}

// The window closed while the program thread is busy with a table: the exit sequence parks it at
// the end of its current step and the process ends with code 0.
TEST(closing_during_computation, closing_the_window_while_a_table_loads_ends_with_code_0) {
    enter_table_folder();
    generate_table("table.txt", {"--pattern", "zenith"});
    host_harness run(&calculator_main);
    enter_temperatures("50", "290");
    type_line("table.txt");
    ASSERT_NE(wait_for_text("please, wait ...", table_time), 0) << page_dump();
    run.request_close();
    EXPECT_EQ(run.wait_for_exit(20s), 0);
    EXPECT_TRUE(run.program_parked());
}
