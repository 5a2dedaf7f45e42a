// Helpers for host tests that drive the calculator: far-field tables made by tools/fftab_gen in
// a folder of the test's own, keys typed through key_down, and the text page read back row by
// row with the colour of every cell.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_harness.h"

namespace tervala::test {

using namespace std::chrono_literals;

// A folder of the current test under the build tree, made empty; it becomes the current folder,
// so that the short table names the test types are found there.
std::string enter_table_folder();

// Writes table `name` into the current folder with fftab_gen and the given options.
void generate_table(const std::string& name, const std::vector<std::string>& options);

// Writes `text` as a file `name` into the current folder.
void write_file(const std::string& name, std::string_view text);

// Text of a 1-based row of the displayed page (80 characters, trailing spaces included).
std::string page_row(int row);
// The row without trailing spaces.
std::string row_text(int row);
// The foreground colour of every cell of a row.
std::vector<int> row_colours(int row);
// The foreground colour shared by the row's non-blank cells, or -1 when they differ or the row
// is blank.
int row_colour(int row);
// All 25 rows joined with line ends, for failure messages.
std::string page_dump();

// Waits until the displayed page has a row whose text (trailing spaces dropped) equals `text`;
// returns its number, or 0 after the timeout.
int wait_for_row(std::string_view text, std::chrono::milliseconds timeout = 20s);
// Waits until some row contains `text`; returns its number, or 0 after the timeout.
int wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 20s);

// Presses and releases a key; waits until the program has taken it from the key ring.
void press(int32_t code);
// Types the characters of text one by one.
void type_text(std::string_view text);
// Types text and Enter.
void type_line(std::string_view text);

// The calculator's prompts as they stand on their rows.
inline constexpr const char* sky_prompt = " Enter   Sky Temperature (K)?";
inline constexpr const char* earth_prompt = " Enter Earth Temperature (K)?";
inline constexpr const char* file_prompt = " Enter FFTab's file name  _ _ _ .txt?";
inline constexpr const char* key_prompt = " Press any key to continue!";

// Answers both temperature prompts; returns once the file-name prompt is on the page.
void enter_temperatures(std::string_view sky, std::string_view earth);

// Answers the end prompt; the process's exit code, or none when it did not end. Keys that arrive
// before the prompt starts waiting are discarded, so a key that came too early is pressed again,
// as a user would.
std::optional<int> end_with_a_key(host_harness& host);

} // namespace tervala::test
