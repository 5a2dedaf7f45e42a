// Hostile input to the whole calculator, headless: whatever table or name the user gives it, a
// run ends in the table reader's own message or error path, never in a crash or a hang.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "core/delay_seconds.h"
#include "core/statement_event.h"
#include "platform/clock.h"
#include "support/calculator_session.h"

using namespace tervala;
using namespace tervala::test;
namespace fs = std::filesystem;

namespace {

constexpr auto table_time = 180s; // a full table under the sanitizers on a loaded machine

const char* const not_found_text = " The FF Table file has not been found!";
const char* const format_text = " The FF Table file is not in accordance with the right format";
const char* const resolution_text = " The FF Table must be of 1 deg. resolution but is not!";

struct hostile_input_test : ::testing::Test {
    std::unique_ptr<calculator_session> s;

    void SetUp() override { enter_table_folder(); }

    // Starts the calculator and enters both temperatures; the file-name prompt is on the page.
    void start() {
        s = std::make_unique<calculator_session>();
        s->enter_temperatures("50", "290");
    }

    // The name is refused as not found; a key brings the prompt back at the top.
    void expect_not_found() {
        const int message = s->wait_for_row(not_found_text, table_time);
        ASSERT_NE(message, 0) << s->page_dump();
        s->press(' ');
        ASSERT_TRUE(wait_until([&] { return s->row_text(message).empty(); })) << s->page_dump();
        ASSERT_EQ(s->wait_for_text("Enter FFTab's file name"), 2) << s->page_dump();
    }

    // The table ends the program with a message and the end prompt; a key ends the process.
    void expect_end_with(const char* message) {
        ASSERT_NE(s->wait_for_row(message, table_time), 0) << s->page_dump();
        ASSERT_NE(s->wait_for_row(" Please close the program window ..."), 0) << s->page_dump();
        ASSERT_EQ(s->wait_for_row("Press any key to continue"), 25) << s->page_dump();
        EXPECT_EQ(s->end_with_a_key(), 0);
    }

    // The general error report with its number and step line; a key ends the process.
    void expect_error_report(const std::string& report) {
        ASSERT_NE(s->wait_for_row(report, table_time), 0) << s->page_dump();
        ASSERT_NE(s->wait_for_row(" Press any key to close the windows!"), 0) << s->page_dump();
        s->press(' ');
        EXPECT_EQ(s->host().wait_for_exit(10s), 0);
    }

    // The results screen of a table; a key brings the prompt back.
    std::string expect_results() {
        EXPECT_NE(s->wait_for_text("Alpha (deg.)", table_time), 0) << s->page_dump();
        EXPECT_EQ(s->wait_for_row(" Press any key to continue!"), 25) << s->page_dump();
        std::string screen = s->page_dump();
        s->press(' ');
        EXPECT_NE(s->wait_for_text("Enter FFTab's file name"), 0) << s->page_dump();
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
    s->type_line("one_line.bin");
    expect_error_report("Error 62 at line 309");
}

TEST_F(hostile_input_test, garbage_lines_fail_the_resolution_check) {
    std::string text;
    for (int k = 0; k < 40; ++k)
        text += random_bytes(60, 100 + static_cast<uint32_t>(k), false) + "\r\n";
    write_file("lines.bin", text);
    start();
    s->type_line("lines.bin");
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
    s->type_line("shaped.bin");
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
    s->type_line("huge.txt");
    expect_error_report("Error 62 at line 309");
    fs::remove("huge.txt");
}

TEST_F(hostile_input_test, cr_only_and_lf_cr_tables_read_like_the_plain_one) {
    generate_table("plain.txt", {"--pattern", "zenith"});
    rewrite_breaks("plain.txt", "cr.txt", "\r");
    rewrite_breaks("plain.txt", "lfcr.txt", "\n\r");
    start();
    s->type_line("plain.txt");
    const std::string plain = expect_results();
    for (const char* name : {"cr.txt", "lfcr.txt"}) {
        SCOPED_TRACE(name);
        s->type_line(name);
        EXPECT_EQ(expect_results(), plain);
    }
}

TEST_F(hostile_input_test, a_ctrl_z_inside_the_blocks_ends_the_table_early) {
    generate_table("table.txt", {"--pattern", "zenith"});
    std::string text = read_file("table.txt");
    text.insert(text.size() / 2, 1, '\x1a');
    write_file("table.txt", text);
    start();
    s->type_line("table.txt");
    expect_end_with(format_text);
}

// Names of things that are not table files are refused at once, without reading them and
// without waiting for them: the same "not found" a missing table gets.
TEST_F(hostile_input_test, folders_fifos_and_devices_are_not_found) {
    fs::create_directory("folder");
#if defined(_WIN32)
    const char* const names[] = {"folder", "NUL", "CON"};
#else
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    const char* const names[] = {"folder", "fifo", "/dev/zero", "/dev/urandom"};
#endif
    start();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        s->type_line(name);
        expect_not_found();
    }
}

// A file far beyond any table is refused before it is read, with "Out of string space" at the
// opening step, instead of growing the process's memory with it.
TEST_F(hostile_input_test, a_gigabyte_file_is_refused_at_its_opening) {
    {
        std::ofstream out("sparse.txt", std::ios::binary);
        out.seekp((std::streamoff{1} << 30) - 1);
        out.put('\n');
    }
    start();
    s->type_line("sparse.txt");
    expect_error_report("Error 14 at line 306");
    fs::remove("sparse.txt");
}

// Gains so large that the integrals are not finite stop where the summary is printed.
TEST_F(hostile_input_test, a_gain_too_large_for_the_integrals_ends_in_the_error_report) {
    generate_table("table.txt", {"--pattern", "isotropic"});
    std::string text = read_file("table.txt");
    // The first data line's gain field (columns 26-35) reads 9999999999.
    const std::size_t first_data = [&] {
        std::size_t at = 0;
        for (int line = 1; line < 13; ++line)
            at = text.find('\n', at) + 1;
        return at;
    }();
    text.replace(first_data + 25, 10, "9999999999");
    write_file("table.txt", text);
    start();
    s->type_line("table.txt");
    // The report follows what the summary had printed of its first line.
    ASSERT_NE(s->wait_for_text("Average Gain = Error 5 at line 471", table_time), 0)
        << s->page_dump();
    ASSERT_NE(s->wait_for_row(" Press any key to close the windows!"), 0) << s->page_dump();
    s->press(' ');
    EXPECT_EQ(s->host().wait_for_exit(10s), 0);
}

// The keyboard gives Latin-1 characters; the file system holds the name in UTF-8.
TEST_F(hostile_input_test, a_name_with_a_latin1_character_opens_its_utf8_file) {
    // Renamed through a UTF-8 path: a narrow name on Windows goes through the ANSI code page.
    generate_table("latin.txt", {});
    fs::rename("latin.txt", fs::path(u8"t\u00fcr.txt"));
    start();
    s->type_line("t\xFCr.txt");
    expect_results();
}

TEST_F(hostile_input_test, names_with_spaces_quotes_and_commas_open_their_tables) {
    // A comma needs a quoted item (the quotes are not part of the name); a quote inside an item
    // and spaces are typed as they are.
    generate_table("my table.txt", {});
#ifndef _WIN32 // Windows allows no quote in a name
    generate_table("say \"hi\".txt", {});
#endif
    generate_table("a,b.txt", {});
    start();
    s->type_line("my table.txt");
    expect_results();
#ifndef _WIN32
    s->type_line("say \"hi\".txt");
    expect_results();
#endif
    s->type_line("\"a,b.txt\"");
    expect_results();
    // Unquoted, the comma is refused at once and the rest is typed on: "ab.txt" does not exist.
    s->type_line("a,b.txt", "ab.txt");
    expect_not_found();
}

TEST_F(hostile_input_test, a_255_character_name_is_entered_whole) {
    const std::string name = std::string(251, 'n') + ".txt";
    generate_table(name, {});
    start();
    // Keys beyond the 255th are refused.
    s->type_line(name + "ignored beyond", name);
    expect_results();
}

// Pauses that hold the program thread until the test lets them go, then cost no time.
std::atomic<bool> pause_reached{false};
std::atomic<bool> pause_released{false};
std::atomic<int64_t> paused_ms{0};

int64_t held_clock_ms() {
    return clock_ms() + paused_ms.load();
}
void held_sleep_ms(int32_t ms) {
    pause_reached = true;
    while (!pause_released.load())
        sleep_ms(1);
    paused_ms.fetch_add(ms);
}
void serve_statement_event() {
    statement_event(0);
}
constexpr delay_services held_pauses{&held_clock_ms, &held_sleep_ms, &serve_statement_event};

TEST_F(hostile_input_test, a_table_removed_after_the_resolution_check_is_not_found) {
    generate_table("gone.txt", {});
    start();
    // The next pause is the one between the resolution check and the second opening; the
    // harness's end puts the real pauses back.
    pause_reached = false;
    pause_released = false;
    set_delay_services(&held_pauses);
    s->type_line("gone.txt");
    ASSERT_TRUE(wait_until([] { return pause_reached.load(); }, table_time)) << s->page_dump();
    // The caption names the table once the resolution check has passed.
    EXPECT_NE(s->caption().find("FFTab: gone.txt"), std::string::npos) << s->caption();
    fs::remove("gone.txt");
    pause_released = true;
    expect_not_found();
}

// The window closed while the program thread is busy with a table: the exit sequence parks it at
// the end of its current step and the process ends with code 0.
TEST(closing_during_computation, closing_the_window_while_a_table_loads_ends_with_code_0) {
    enter_table_folder();
    generate_table("table.txt", {"--pattern", "zenith"});
    calculator_session s;
    s.enter_temperatures("50", "290");
    // The program thread waits at the end of the step that shows the loading line, so the close
    // comes while the table loads however the threads are scheduled.
    step_watch loading(s, " please, wait ...", 0, true);
    s.type_line("table.txt");
    ASSERT_TRUE(wait_until([&] { return loading.held(); }, table_time)) << s.page_dump();
    s.host().request_close();
    loading.release();
    EXPECT_EQ(s.host().wait_for_exit(20s), 0);
    EXPECT_TRUE(s.host().program_parked());
    EXPECT_EQ(s.wait_for_row(key_prompt, 0s), 0) << s.page_dump();
}
