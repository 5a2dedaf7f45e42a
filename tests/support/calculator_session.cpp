#include "calculator_session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "console/key_ring.h"
#include "console/keyboard.h"
#include "console/screen_image.h"

namespace tervala::test {

namespace fs = std::filesystem;

namespace {

bool wait_for(const auto& cond, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return cond();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

std::string enter_table_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path folder = fs::path(TERVALA_BINARY_DIR) / "tests" / "tables" /
                      (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    return folder.string();
}

void generate_table(const std::string& name, const std::vector<std::string>& options) {
    std::string command = shell_quote(TERVALA_FFTAB_GEN) + " -o " + shell_quote(name);
    for (const std::string& o : options)
        command += " " + shell_quote(o);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void write_file(const std::string& name, std::string_view text) {
    std::ofstream out(name, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string page_row(int row) {
    const screen_image& page = *display_page.load();
    std::string text;
    for (int col = 1; col <= page.width; ++col)
        text += static_cast<char>(cell_load(page.cells + cell_offset(page, row, col)));
    return text;
}

std::string row_text(int row) {
    std::string text = page_row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<int> row_colours(int row) {
    const screen_image& page = *display_page.load();
    std::vector<int> colours;
    for (int col = 1; col <= page.width; ++col)
        colours.push_back(cell_load(page.cells + cell_offset(page, row, col) + 1) & 15);
    return colours;
}

int row_colour(int row) {
    std::string text = page_row(row);
    std::vector<int> colours = row_colours(row);
    int found = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (found >= 0 && colours[i] != found) return -1;
        found = colours[i];
    }
    return found;
}

std::string page_dump() {
    std::string dump;
    for (int row = 1; row <= 25; ++row)
        dump += std::to_string(row) + "|" + row_text(row) + "\n";
    return dump;
}

int wait_for_row(std::string_view text, std::chrono::milliseconds timeout) {
    int found = 0;
    wait_for(
        [&] {
            for (int row = 1; row <= 25; ++row)
                if (row_text(row) == text) return (found = row) != 0;
            return false;
        },
        timeout);
    return found;
}

int wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
    int found = 0;
    wait_for(
        [&] {
            for (int row = 1; row <= 25; ++row)
                if (page_row(row).find(text) != std::string::npos) return (found = row) != 0;
            return false;
        },
        timeout);
    return found;
}

void press(int32_t code) {
    key_down(code);
    key_up(code);
    EXPECT_TRUE(wait_for([] { return system_key_ring().empty(); }, 10s))
        << "key " << code << " was not taken";
}

void type_text(std::string_view text) {
    for (char c : text)
        press(static_cast<uint8_t>(c));
}

void type_line(std::string_view text) {
    type_text(text);
    press(13);
}

void enter_temperatures(std::string_view sky, std::string_view earth) {
    ASSERT_NE(wait_for_row(sky_prompt), 0) << page_dump();
    type_line(sky);
    ASSERT_NE(wait_for_row(earth_prompt), 0) << page_dump();
    type_line(earth);
    ASSERT_NE(wait_for_row(file_prompt), 0) << page_dump();
}

std::optional<int> end_with_a_key(host_harness& host) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        press('q');
        if (auto code = host.wait_for_exit(2s)) return code;
    }
    return std::nullopt;
}

} // namespace tervala::test
