// Line entry in a running host: keys typed into the window, the line echoed and taken back on the
// page, and the values it gives.
#include <gtest/gtest.h>

#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/entry_rules.h"
#include "console/line_editor.h"
#include "console/line_input.h"
#include "core/statement_event.h"
#include "platform/key_codes.h"
#include "support/host_harness.h"
#include "support/text_page.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// What the entry logic is asked to do.
struct entry_setup {
    bool text = false; // a string variable, else a single-precision one
    int prompt_row = 2;
    int prompt_col = 1;
    bool mark_row = false; // put "ZZZZ" at columns 10-13 of the prompt row first
    bool newline = true;   // the entry ends its row
};

// Prints a line, then the prompt "? " and reads one variable; parks when a stop ends the entry.
class entry_logic final : public program_logic {
  public:
    explicit entry_logic(entry_setup setup) : setup_(setup) {}

    void main(runtime& rt) override {
        text_page& page = rt.con.page;
        page.print_text("row one", true);
        if (setup_.mark_row) {
            page.locate_cursor(setup_.prompt_row, 10);
            page.print_text("ZZZZ", false);
        }
        page.locate_cursor(setup_.prompt_row, setup_.prompt_col);
        page.print_text("? ", false);
        number = -99;
        text = "unset";
        const input_variable variable =
            setup_.text ? input_variable{&text} : input_variable{&number};
        input_line(rt.con, std::span(&variable, 1), setup_.newline);
        park_if_stopping();
        done.store(true);
    }

    // Written by the program thread before done is raised.
    float number = 0;
    std::string text;
    std::atomic<bool> done{false};

  private:
    entry_setup setup_;
};

bool one_number(std::string_view line) {
    const auto item = split_entry_line(line, 1);
    return item && parse_single_item(item->text);
}
bool one_text(std::string_view line) {
    return split_entry_line(line, 1).has_value();
}

// Whether the page shows text printed from (row, col) with the cursor right after it (held in
// column 80 when the text ends there). No scrolling.
bool page_shows(const text_page& page, int row, int col, std::string_view text) {
    int at = (row - 1) * page_columns + col - 1;
    for (char c : text) {
        if (page.code_at(at / page_columns + 1, at % page_columns + 1) != static_cast<uint8_t>(c))
            return false;
        ++at;
    }
    int cursor_row = at / page_columns + 1, cursor_col = at % page_columns + 1;
    if (!text.empty() && at % page_columns == 0) {
        cursor_row -= 1;
        cursor_col = page_columns;
    }
    return page.cursor_row() == cursor_row && page.cursor_col() == cursor_col;
}

// Types into a running entry without overrunning the key ring, which holds 15 keys: a line
// editor of its own tells what the line is after each key, and after a few keys the typist
// waits until the page shows it (keys that change nothing on the page cannot be waited for).
class typist {
  public:
    typist(host_harness& host, const entry_setup& setup)
        : host_(host), setup_(setup), editor_(setup.text ? &one_text : &one_number) {
        editor_.start();
    }

    void type(const std::string& keys) {
        for (char c : keys) {
            ASSERT_LT(unseen_, 15) << "too many keys in a row that change nothing on the page";
            const std::string before = editor_.line();
            editor_.take(static_cast<uint8_t>(c));
            while (const auto owed = editor_.owed_key())
                editor_.take(*owed);
            host_.con().keys.key_down(static_cast<uint8_t>(c));
            host_.con().keys.key_up(static_cast<uint8_t>(c));
            ++unseen_;
            if (editor_.line() != before && unseen_ >= 8) {
                ASSERT_TRUE(wait_shown()) << editor_.line();
            }
        }
    }
    // Waits until the page shows the prompt and the line with the cursor after it.
    bool wait_shown() {
        if (!wait_until([&] { return shows_line(); })) return false;
        unseen_ = 0;
        return true;
    }

  private:
    bool shows_line() {
        return page_shows(host_.con().page, setup_.prompt_row, setup_.prompt_col,
                          "? " + editor_.line());
    }

    host_harness& host_;
    entry_setup setup_;
    line_editor editor_;
    int unseen_ = 0; // keys pressed since the page last showed the line
};

void press(host_harness& host, int32_t code) {
    host.con().keys.key_down(code);
    host.con().keys.key_up(code);
}

bool prompt_shown(host_harness& host, const entry_setup& setup) {
    return page_row_text(host.con().page, setup.prompt_row)
               .substr(static_cast<std::size_t>(setup.prompt_col - 1), 2) == "? ";
}

// Types keys and Enter into a fresh run; the prompt row as the entry left it.
std::string run_entry(entry_logic& logic, const entry_setup& setup, const std::string& keys) {
    host_harness host(logic);
    EXPECT_TRUE(wait_until([&] { return prompt_shown(host, setup); }));
    typist(host, setup).type(keys);
    press(host, key_code::enter);
    EXPECT_TRUE(wait_until([&] { return logic.done.load(); }));
    // The entry ends its row.
    EXPECT_EQ(host.con().page.cursor_row(), setup.prompt_row + 1);
    EXPECT_EQ(host.con().page.cursor_col(), 1);
    return page_row_trimmed(host.con().page, setup.prompt_row);
}

std::string zeros(int n) {
    return std::string(static_cast<std::size_t>(n), '0');
}

TEST(line_input_test, single_precision_entry_takes_back_invalid_keys) {
    struct row {
        std::string name, keys, shown;
        float value;
    };
    const std::vector<row> rows = {
        {"12.5", "12.5", "? 12.5", 12.5f},
        {"space, letter, second point, second minus", "-1 2x.5.-", "? -12.5", -12.5f},
        {"0 then 5 keeps 0", "05", "? 0", 0},
        {"1E5", "1E5", "? 1E5", 100000},
        {"1D5 refused at the D", "1D5", "? 15", 15},
        {"1E05 refused at the 5", "1E05", "? 1E0", 1},
        {"3402823 and 32 zeros", "3402823" + zeros(32), "? 3402823" + zeros(32), 3.402823e38f},
        {"35 and 37 zeros", "35" + zeros(37), "? 35" + zeros(36), 3.5e37f},
        {"40-digit integer", "1" + zeros(39), "? 1" + zeros(38), 1e38f},
        {"1.2345678", "1.2345678", "? 1.2345678", 1.2345678f},
        {"1.23456789", "1.23456789", "? 1.2345678", 1.2345678f},
        {"123456789", "123456789", "? 123456789", 123456789.0f},
        {"Enter on an empty line", "", "?", 0},
        {"backspace on an empty line", "\b\b7", "? 7", 7},
        {"backspace after 12", "12\b", "? 1", 1},
        {"a comma", "1,2", "? 12", 12},
        {"a tab gives spaces, all refused", "1\t2", "? 12", 12},
        {"ignored control keys",
         "1\n\x0b\x0c\x1c\x1d\x1e\x1f"
         "2",
         "? 12", 12},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const entry_setup setup;
        entry_logic logic(setup);
        EXPECT_EQ(run_entry(logic, setup, r.keys), r.shown);
        EXPECT_EQ(logic.number, r.value);
    }
}

TEST(line_input_test, string_entry_quotes_commas_and_tabs) {
    struct row {
        std::string name, keys, shown, value;
    };
    const std::vector<row> rows = {
        {"Enter on an empty line", "", "?", ""},
        {"a comma outside quotes", "a,b", "? ab", "ab"},
        {"a comma inside quotes", "\"a,b\"", "? \"a,b\"", "a,b"},
        {"text or a comma after the closing quote", "\"a\"b,", "? \"a\"", "a"},
        {"a tab at length 3 inserts 5 spaces", "abc\tx", "? abc     x", "abc     x"},
        {"backspace", "ab\bc", "? ac", "ac"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        entry_setup setup;
        setup.text = true;
        entry_logic logic(setup);
        EXPECT_EQ(run_entry(logic, setup, r.keys), r.shown);
        EXPECT_EQ(logic.text, r.value);
    }
}

TEST(line_input_test, a_take_back_restores_what_the_screen_showed_under_the_key) {
    entry_setup setup;
    setup.prompt_row = 3;
    setup.mark_row = true;
    setup.newline = false; // Enter leaves the page as the last key left it
    entry_logic logic(setup);
    host_harness host(logic);
    const text_page& page = host.con().page;
    ASSERT_TRUE(wait_until([&] { return page_row_trimmed(page, 3) == "?        ZZZZ"; }));
    typist keys(host, setup);
    keys.type("1234567");
    EXPECT_TRUE(keys.wait_shown());
    EXPECT_EQ(page_row_trimmed(page, 3), "? 1234567ZZZZ");
    // A refused x: the 8 after it lands where the x was echoed.
    keys.type("x8");
    EXPECT_TRUE(keys.wait_shown());
    EXPECT_EQ(page_row_trimmed(page, 3), "? 12345678ZZZ");
    // Taken back, the 8's cell shows the Z it covered again, and the cursor stands on it.
    keys.type("\b");
    EXPECT_TRUE(keys.wait_shown());
    EXPECT_EQ(page_row_trimmed(page, 3), "? 1234567ZZZZ");
    EXPECT_EQ(page.cursor_col(), 10);
    // So does a refused key's cell; Enter shows when it is done.
    keys.type("x");
    press(host, key_code::enter);
    ASSERT_TRUE(wait_until([&] { return logic.done.load(); }));
    EXPECT_EQ(page_row_trimmed(page, 3), "? 1234567ZZZZ");
    EXPECT_EQ(page.cursor_row(), 3);
    EXPECT_EQ(page.cursor_col(), 10);
    EXPECT_EQ(page_row_trimmed(page, 1), "row one");
    EXPECT_EQ(logic.number, 1234567.0f);
}

TEST(line_input_test, a_take_back_after_the_line_wrapped_and_scrolled_redraws_it_whole) {
    entry_setup setup;
    setup.prompt_row = 24;
    setup.prompt_col = 75;
    setup.newline = false;
    entry_logic logic(setup);
    host_harness host(logic);
    const text_page& page = host.con().page;
    ASSERT_TRUE(wait_until([&] { return prompt_shown(host, setup); }));
    for (char c : std::string("1234567"))
        press(host, c);
    ASSERT_TRUE(wait_until([&] { return page_row_trimmed(page, 24) == "567"; }));
    press(host, 'y');
    press(host, key_code::enter);
    ASSERT_TRUE(wait_until([&] { return logic.done.load(); }));
    EXPECT_EQ(page_row_text(page, 23).substr(74), "? 1234");
    EXPECT_EQ(page_row_trimmed(page, 24), "567");
    EXPECT_EQ(page.cursor_row(), 24);
    EXPECT_EQ(page.cursor_col(), 4);
    EXPECT_EQ(page_row_trimmed(page, 22), "");
    EXPECT_EQ(page_row_trimmed(page, 1), ""); // "row one" scrolled away once, not twice
    EXPECT_EQ(logic.number, 1234567.0f);
}

TEST(line_input_test, the_line_holds_at_most_255_characters) {
    entry_setup setup;
    setup.text = true;
    entry_logic logic(setup);
    host_harness host(logic);
    ASSERT_TRUE(wait_until([&] { return prompt_shown(host, setup); }));
    typist(host, setup).type(std::string(260, 'k'));
    press(host, key_code::enter);
    ASSERT_TRUE(wait_until([&] { return logic.done.load(); }));
    EXPECT_EQ(logic.text, std::string(255, 'k'));
}

TEST(line_input_test, closing_the_window_during_entry_ends_with_code_0) {
    const entry_setup setup;
    entry_logic logic(setup);
    host_harness host(logic);
    ASSERT_TRUE(wait_until([&] { return prompt_shown(host, setup); }));
    typist keys(host, setup);
    keys.type("12");
    ASSERT_TRUE(keys.wait_shown());
    host.request_close();
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    // The entry gave up its wait for keys at once: the program thread parked instead of keeping
    // the exit waiting, and the line was never finished.
    EXPECT_TRUE(host.program_parked());
    EXPECT_FALSE(logic.done.load());
}

} // namespace
