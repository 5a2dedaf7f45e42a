// Host sessions with the calculator: far-field tables made by tools/fftab_gen in a folder of the
// test's own, keys typed through the keyboard intake, and the text page read back row by row with
// the colour of every cell.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator.h"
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

// The calculator's prompts as they stand on their rows.
inline constexpr const char* sky_prompt = " Enter   Sky Temperature (K)?";
inline constexpr const char* earth_prompt = " Enter Earth Temperature (K)?";
inline constexpr const char* file_prompt = " Enter FFTab's file name  _ _ _ .txt?";
inline constexpr const char* key_prompt = " Press any key to continue!";

// A fresh calculator on the test host.
class calculator_session {
  public:
    explicit calculator_session(harness_options options = {});

    host_harness& host() { return host_; }
    runtime& rt() { return host_.rt(); }

    // Text of a 1-based row of the page (80 characters, trailing spaces included).
    std::string page_row(int row) const;
    // The row without trailing spaces.
    std::string row_text(int row) const;
    // The foreground colour of every cell of a row.
    std::vector<int> row_colours(int row) const;
    // The foreground colour shared by the row's non-blank cells, or -1 when they differ or the
    // row is blank.
    int row_colour(int row) const;
    // All 25 rows joined with line ends, for failure messages.
    std::string page_dump() const;
    // The caption the window would show.
    std::string caption() { return rt().caption.current(); }

    // Waits until the page has a row whose text (trailing spaces dropped) equals `text`; returns
    // its number, or 0 after the timeout.
    int wait_for_row(std::string_view text, std::chrono::milliseconds timeout = 20s) const;
    // Waits until some row contains `text`; returns its number, or 0 after the timeout.
    int wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 20s) const;

    // Presses and releases a key. The caller waits for what the key does before the next one.
    void press(int32_t code);
    // Types a line into the entry waiting behind a prompt's "? ", then Enter. The key ring holds 15
    // keys, so a longer line goes in parts, each once the entry shows the one before; `echoed` is
    // what the entry is to show of the line (the line itself unless entry refuses some of its
    // keys).
    void type_line(std::string_view text, std::optional<std::string_view> echoed = {});

    // Answers both temperature prompts; returns once the file-name prompt is on the page.
    void enter_temperatures(std::string_view sky, std::string_view earth);

    // Answers the end prompt; the process's exit code, or none when it did not end. Keys that
    // arrive before the prompt starts waiting are discarded, so a key that came too early is
    // pressed again, as a user would.
    std::optional<int> end_with_a_key();

  private:
    calculator logic_;
    host_harness host_; // after the logic: its threads stop before the logic goes
};

// The page of a session as the program thread leaves it at the end of its steps, for tests that
// must see a moment whoever is scheduled when: how many rows showed a text, and, on request, the
// program thread held at the first step that shows it. One watch at a time; while it exists every
// step ends through statement_event.
class step_watch {
  public:
    // Watches `s` for rows that read `text` at the end of every step (of step line `line` only,
    // unless it is 0); with `hold`, the program thread waits at the first of them for release().
    step_watch(const calculator_session& s, std::string text, int32_t line = 0, bool hold = false);
    // Releases a held program thread and ends the watch.
    ~step_watch();
    step_watch(const step_watch&) = delete;
    step_watch& operator=(const step_watch&) = delete;

    // The most rows that read the text at one step end so far.
    int most_rows() const;
    // Whether the program thread is held (or was, until released).
    bool held() const;
    void release();
};

} // namespace tervala::test
