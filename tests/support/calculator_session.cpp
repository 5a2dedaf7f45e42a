// The calculator driven on the test host: table files, typed keys and the page read back.
#include "calculator_session.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "console/key_ring.h"
#include "core/statement_event.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "support/report_run.h"

namespace tervala::test {

namespace fs = std::filesystem;

namespace {

// Keys that may wait in the ring beside the Enter that ends a line.
constexpr std::size_t keys_per_part = key_ring::capacity - 1;

// The one step watch: set by the test thread before the observer is installed, read by the
// program thread in it.
const calculator_session* watched_session = nullptr;
std::string watched_text;
int32_t watched_line = 0;
bool hold_at_text = false;
// The atomics pass the count and the hold between the program thread, which sets them in
// watch_step, and the test thread, which reads them and releases the hold.
std::atomic<int> most_watched_rows{0};
std::atomic<bool> text_held{false};
std::atomic<bool> hold_released{false};

// Runs on the program thread at each step end. With a line set, other lines' steps are skipped. It
// counts the rows among 1 to 25 that equal the text exactly and raises the maximum. The first time
// the text shows with hold set, it marks text_held and sleeps in 1 ms turns until release(); later
// steps pass straight through because text_held stays set.
void watch_step(int32_t line) {
    if (watched_line != 0 && line != watched_line) return;
    int count = 0;
    for (int row = 1; row <= 25; ++row)
        count += watched_session->row_text(row) == watched_text;
    // Only the program thread writes the maximum while the observer is installed, so the separate
    // load and store lose no larger count.
    if (count > most_watched_rows.load()) most_watched_rows.store(count);
    if (count == 0 || !hold_at_text || text_held.load()) return;
    text_held.store(true);
    while (!hold_released.load())
        sleep_ms(1);
}

} // namespace

// The folder is named Suite.Test under the build tree's tests/tables and is emptied by remove_all,
// so tables left by an earlier run cannot be found by this one.
std::string enter_table_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path folder = fs::path(TERVALA_BINARY_DIR) / "tests" / "tables" /
                      (std::string(info->test_suite_name()) + "." + info->name());
    // Out of the folder first: Windows removes no process's current folder.
    fs::current_path(TERVALA_BINARY_DIR);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    return folder.string();
}

void generate_table(const std::string& name, const std::vector<std::string>& options) {
    std::vector<std::string> args{"-o", name};
    args.insert(args.end(), options.begin(), options.end());
    // ASSERT_EQ returns only from this function on failure; the table name is added to the failure
    // message.
    ASSERT_EQ(run_command(TERVALA_FFTAB_GEN, args).exit_code, 0) << name;
}

void write_file(const std::string& name, std::string_view text) {
    // Binary mode writes the text byte for byte, with no line-end translation on Windows.
    std::ofstream out(name, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

calculator_session::calculator_session(harness_options options)
    : host_(logic_, std::move(options)) {}

std::string calculator_session::page_row(int row) const {
    const text_page& page = host_.rt().con.page;
    std::string text;
    for (int col = 1; col <= page_columns; ++col)
        text += static_cast<char>(page.code_at(row, col));
    return text;
}

std::string calculator_session::row_text(int row) const {
    std::string text = page_row(row);
    // For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
    // is erased and the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<int> calculator_session::row_colours(int row) const {
    const text_page& page = host_.rt().con.page;
    std::vector<int> colours;
    for (int col = 1; col <= page_columns; ++col)
        colours.push_back(page.attribute_at(row, col) & 15);
    return colours;
}

// Blank cells are skipped whatever their colour: "AB" in colours 7 and 7 gives 7, in 7 and 4 gives
// -1, and a row of spaces keeps found at -1.
int calculator_session::row_colour(int row) const {
    const std::string text = page_row(row);
    const std::vector<int> colours = row_colours(row);
    int found = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (found >= 0 && colours[i] != found) return -1;
        found = colours[i];
    }
    return found;
}

std::string calculator_session::page_dump() const {
    std::string dump;
    for (int row = 1; row <= page_rows; ++row)
        dump += std::to_string(row) + "|" + row_text(row) + "\n";
    return dump;
}

int calculator_session::wait_for_row(std::string_view text,
                                     std::chrono::milliseconds timeout) const {
    int found = 0;
    wait_until(
        [&] {
            for (int row = 1; row <= page_rows; ++row)
                if (row_text(row) == text) return (found = row) != 0;
            return false;
        },
        timeout);
    return found;
}

int calculator_session::wait_for_text(std::string_view text,
                                      std::chrono::milliseconds timeout) const {
    int found = 0;
    wait_until(
        [&] {
            for (int row = 1; row <= page_rows; ++row)
                if (page_row(row).find(text) != std::string::npos) return (found = row) != 0;
            return false;
        },
        timeout);
    return found;
}

// Down and up go in together; the key's effect is not waited for here.
void calculator_session::press(int32_t code) {
    keyboard& keys = rt().con.keys;
    keys.key_down(code);
    keys.key_up(code);
}

void calculator_session::type_line(std::string_view text, std::optional<std::string_view> echoed) {
    const std::string_view shown = echoed.value_or(text);
    const text_page& page = rt().con.page;
    // Every entry of the calculator follows a prompt's "? "; once that stands before the cursor,
    // the entry echoes from the cursor on, row after row.
    ASSERT_TRUE(wait_until([&] {
        const int row = page.cursor_row(), col = page.cursor_col();
        return col > 2 && page.code_at(row, col - 2) == '?' && page.code_at(row, col - 1) == ' ';
    })) << "no entry waits at the cursor\n"
        << page_dump();
    // The cursor's 0-based cell index across the whole page: row 3, column 10 with 80 columns
    // gives 2 * 80 + 9 = 169. shows reads on from there, running onto the next rows.
    const int start = (page.cursor_row() - 1) * page_columns + page.cursor_col() - 1;
    const auto shows = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const int at = start + static_cast<int>(i);
            // An echo that would run past the page's last cell counts as not shown.
            if (at >= page_columns * page_rows ||
                page.code_at(at / page_columns + 1, at % page_columns + 1) !=
                    static_cast<uint8_t>(shown[i]))
                return false;
        }
        return true;
    };
    std::size_t sent = 0;
    // A line of up to keys_per_part keys fits in the ring together with its Enter and is sent at
    // once. A longer line goes in parts of keys_per_part shown keys, each waited for on the page;
    // the refused tail follows with Enter.
    if (text.size() > keys_per_part) {
        // Only keys refused at the end of the line cannot be seen to have been taken.
        ASSERT_EQ(text.substr(0, shown.size()), shown) << "refusals before the end of a long line";
        // The refused tail shows nothing to wait for, so it must go in one batch, and it must fit
        // beside the Enter.
        ASSERT_LE(text.size() - shown.size(), keys_per_part) << "too many refused keys at the end";
        while (sent < shown.size()) {
            const std::size_t part = std::min(keys_per_part, shown.size() - sent);
            for (std::size_t i = 0; i < part; ++i)
                press(static_cast<uint8_t>(text[sent + i]));
            sent += part;
            ASSERT_TRUE(wait_until([&] { return shows(sent); }, 20s))
                << "the entry did not show " << shown.substr(0, sent) << "\n"
                << page_dump();
        }
    }
    // This sends the whole of a short line, or only the refused tail of a long one.
    for (; sent < text.size(); ++sent)
        press(static_cast<uint8_t>(text[sent]));
    press(key_code::enter);
}

void calculator_session::enter_temperatures(std::string_view sky, std::string_view earth) {
    // Each prompt is waited for as a whole row before its answer is typed, and the file prompt is
    // waited for before returning.
    ASSERT_NE(wait_for_row(sky_prompt), 0) << page_dump();
    type_line(sky);
    ASSERT_NE(wait_for_row(earth_prompt), 0) << page_dump();
    type_line(earth);
    ASSERT_NE(wait_for_row(file_prompt), 0) << page_dump();
}

std::optional<int> calculator_session::end_with_a_key() {
    // Up to five presses with 2 s of waiting after each, so about 10 s pass before the result is
    // none.
    for (int attempt = 0; attempt < 5; ++attempt) {
        press('q');
        if (auto code = host_.wait_for_exit(2s)) return code;
    }
    return std::nullopt;
}

// The state is process-wide, so one watch works at a time. Every field is set and every flag reset
// before the observer is installed, so the program thread never sees a half-set watch.
step_watch::step_watch(const calculator_session& s, std::string text, int32_t line, bool hold) {
    watched_session = &s;
    watched_text = std::move(text);
    watched_line = line;
    hold_at_text = hold;
    most_watched_rows.store(0);
    text_held.store(false);
    hold_released.store(false);
    set_step_observer(&watch_step);
}

step_watch::~step_watch() {
    // The hold is released before the observer is removed, so a program thread still waiting in
    // watch_step leaves its loop.
    release();
    set_step_observer(nullptr);
}

int step_watch::most_rows() const {
    return most_watched_rows.load();
}

bool step_watch::held() const {
    return text_held.load();
}

void step_watch::release() {
    hold_released.store(true);
}

} // namespace tervala::test
