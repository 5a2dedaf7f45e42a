// The program's own ends: the "Press any key to continue" prompt and the immediate exit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "host/program_end.h"
#include "platform/clock.h"
#include "support/host_harness.h"
#include "support/text_page.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// Fills rows 1-25, opens a file, leaves the cursor in the middle of the screen and ends with the
// prompt once the test lets it.
class end_logic final : public program_logic {
  public:
    explicit end_logic(std::string file) : file_(std::move(file)) {}
    void main(runtime& rt) override {
        text_page& page = rt.con.page;
        for (int row = 1; row <= 25; ++row) {
            page.locate_cursor(row, 1);
            page.print_text("row " + std::to_string(row) + " text", false);
        }
        page.locate_cursor(10, 30);
        rt.file.open_input(file_);
        opened_cleanly.store(!error_pending());
        screen_ready.store(true);
        while (!may_end.load())
            sleep_ms(1);
        end_program(rt);
    }

    std::atomic<bool> screen_ready{false};
    std::atomic<bool> opened_cleanly{false};
    std::atomic<bool> may_end{false};

  private:
    std::string file_;
};

// A one-line file for the logic to leave open.
class program_end_test : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        file = (std::filesystem::temp_directory_path() /
                ("tervala_" + name + "_" + std::to_string(::getpid()) + ".txt"))
                   .string();
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("line\r\n", f);
        std::fclose(f);
    }
    void TearDown() override { std::filesystem::remove(file); }

    bool prompt_shown(host_harness& host) {
        return page_row_trimmed(host.con().page, 25) == "Press any key to continue";
    }

    std::string file;
};

TEST_F(program_end_test, prompt_on_the_bottom_row_and_only_a_new_key_ends) {
    end_logic logic(file);
    host_harness host(logic);
    ASSERT_TRUE(wait_until([&] { return logic.screen_ready.load(); }));
    ASSERT_TRUE(logic.opened_cleanly.load());
    // A key typed before the prompt appears is discarded.
    host.con().keys.key_down('q');
    host.con().keys.key_up('q');
    logic.may_end.store(true);
    ASSERT_TRUE(wait_until([&] { return prompt_shown(host); }));
    for (int row = 1; row <= 24; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(page_row_trimmed(host.con().page, row), "row " + std::to_string(row) + " text");
    }
    // Without a new key the program waits at the prompt.
    EXPECT_FALSE(host.wait_for_exit(400ms));
    EXPECT_FALSE(host.program_parked());

    host.con().keys.key_down(' ');
    host.con().keys.key_up(' ');
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_TRUE(host.program_parked());
    EXPECT_TRUE(host_state.exit_requested.load());
    // By the end the program's file is closed: it opens again (the threads are done).
    host.rt().file.open_input(file);
    EXPECT_EQ(pending_error(), error_code::none);
    reset_error_state();
}

TEST_F(program_end_test, closing_the_window_at_the_prompt_ends_with_code_0) {
    end_logic logic(file);
    host_harness host(logic);
    logic.may_end.store(true);
    ASSERT_TRUE(wait_until([&] { return prompt_shown(host); }));
    host.request_close();
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    // The prompt's wait served the stop: the program thread parked instead of keeping the exit
    // waiting.
    EXPECT_TRUE(host.program_parked());
    EXPECT_FALSE(host_state.exit_requested.load());
}

TEST_F(program_end_test, exit_program_ends_at_once_with_code_0) {
    function_logic logic([](runtime& rt) {
        rt.con.page.print_text("bye", false);
        exit_program();
    });
    host_harness host(logic);
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_TRUE(host.program_parked());
    EXPECT_EQ(page_row_trimmed(host.con().page, 1), "bye");
}

} // namespace
