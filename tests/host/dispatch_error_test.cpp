// Runtime errors at the end of a step: the unhandled-error report and its answers, the logic's
// own handler entered again and again, and the critical errors that end the process whatever
// handler is installed.
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "support/host_harness.h"
#include "support/message_box_script.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// The report shown at the end of a step, answered Yes or not at all: exact caption, text and
// buttons, and the program goes on with the error cleared.
TEST(unhandled_error_report, caption_and_text_byte_for_byte_and_the_program_goes_on) {
    struct row {
        error_code raised;
        int32_t step_line;
        int32_t answer;
        const char* caption;
        const char* text;
    };
    const row rows[] = {
        {error_code::file_not_found, 306, button_yes, "Unhandled Error #53",
         "Line: 306 (in main module)\nFile not found\nContinue?"},
        {error_code::illegal_function_call, 12, button_yes, "Unhandled Error #5",
         "Line: 12 (in main module)\nIllegal function call\nContinue?"},
        // The step line is shown unsigned.
        {error_code::input_past_end_of_file, -1, button_yes, "Unhandled Error #62",
         "Line: 4294967295 (in main module)\nInput past end of file\nContinue?"},
        // No box could be shown at all: the program goes on as after Yes.
        {error_code::path_not_found, 7, button_none, "Unhandled Error #76",
         "Line: 7 (in main module)\nPath not found\nContinue?"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.caption);
        host_state.reset();
        reset_error_state();
        message_box_script boxes({r.answer});
        raise_error(r.raised);
        raise_error(error_code::file_already_open); // a second failure in the step is dropped
        statement_event(r.step_line);
        const auto shown = boxes.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, r.caption);
        EXPECT_EQ(shown[0].text, r.text);
        EXPECT_EQ(shown[0].style, box_style::yes_no_system_modal);
        EXPECT_FALSE(error_pending());
        EXPECT_FALSE(host_state.event_pending.load());
        EXPECT_FALSE(host_state.exit_requested.load());
    }
}

// No and OK both end the program: exit_requested, the thread parks, the next step never runs.
TEST(unhandled_error_report, declining_ends_the_program_with_code_0) {
    for (const int32_t answer : {button_no, button_ok}) {
        SCOPED_TRACE(answer);
        std::atomic<int> steps_after_report{0};
        function_logic logic([&](runtime&) {
            raise_error(error_code::file_not_found);
            step_end(306);
            steps_after_report.fetch_add(1);
            step_end(307);
        });
        message_box_script boxes({answer});
        host_harness host(logic);
        EXPECT_EQ(host.wait_for_exit(), 0);
        EXPECT_TRUE(host_state.exit_requested.load());
        EXPECT_TRUE(host.program_parked());
        EXPECT_EQ(steps_after_report.load(), 0);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

// A logic with an installed handler that resumes at `retry` after each failed attempt, the way a
// user mistypes a file name again and again. After `handled_target` entries its handler itself
// fails, which must go to the report instead of a second entry.
struct retrying_logic final : program_logic {
    static constexpr int handled_target = 3000;
    std::atomic<int> attempts{0};
    std::atomic<int> handled{0};
    std::atomic<int32_t> seen_number{0};
    std::atomic<int32_t> seen_line{0};
    std::atomic<double> seen_checkpoint{0};
    std::atomic<uintptr_t> first_handler_frame{0};
    std::atomic<uintptr_t> last_handler_frame{0};
    std::atomic<bool> finished{false};

    void main(runtime&) override {
        int frame_marker = 0;
        if (handler_entry_test()) {
            const int n = handled.fetch_add(1) + 1;
            seen_number = error_number();
            seen_line = error_step_line();
            seen_checkpoint = error_checkpoint();
            const auto frame = reinterpret_cast<uintptr_t>(&frame_marker);
            if (n == 1) first_handler_frame = frame;
            last_handler_frame = frame;
            if (n < handled_target && resume_to_label()) goto retry;
            raise_error(error_code::input_past_end_of_file); // fails inside the handler
            step_end(900);
            finished = true;
            return;
        }
        install_error_handler();
        step_end(10);
    retry:
        attempts.fetch_add(1);
        pass_checkpoint(20);
        step_end(305);
        raise_error(error_code::file_not_found);
        step_end(306);
        finished = true; // never reached while the handler takes the error
    }
};

TEST(error_handler, handled_errors_reenter_without_growing_the_stack_and_handler_errors_report) {
    retrying_logic logic;
    message_box_script boxes({button_yes});
    host_harness host(logic);
    ASSERT_TRUE(wait_until([&] { return logic.finished.load(); }, 20s));
    EXPECT_EQ(logic.attempts.load(), retrying_logic::handled_target);
    EXPECT_EQ(logic.handled.load(), retrying_logic::handled_target);
    EXPECT_EQ(logic.seen_number.load(), 53);
    EXPECT_EQ(logic.seen_line.load(), 306);
    EXPECT_EQ(logic.seen_checkpoint.load(), 20.0);
    EXPECT_EQ(logic.first_handler_frame.load(), logic.last_handler_frame.load());
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Unhandled Error #62");
    EXPECT_EQ(shown[0].text, "Line: 900 (in main module)\nInput past end of file\nContinue?");
}

// A critical error, raised while another error is pending and a handler is installed, shows its
// own box at once and ends the process: neither the pending error nor the handler gets a turn.
TEST(error_handler, critical_errors_end_the_process_with_code_0_whatever_is_installed) {
    struct row {
        error_code raised;
        const char* caption;
        const char* text;
    };
    const row rows[] = {
        {error_code::division_by_zero, "Critical Error", "Division by zero"},
        {error_code::entry_page_copy_failed, "Critical Error #16", "Out of memory"},
        {error_code::entry_scratch_copy_failed, "Critical Error #17", "Out of memory"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.caption);
        std::atomic<bool> finished{false};
        std::atomic<bool> handler_entered{false};
        function_logic logic([&](runtime&) {
            if (handler_entry_test()) {
                handler_entered = true;
                return;
            }
            install_error_handler();
            step_end(10);
            raise_error(error_code::file_not_found);
            raise_error(r.raised);
            step_end(12);
            finished = true;
        });
        message_box_script boxes({button_ok});
        host_harness host(logic);
        EXPECT_EQ(host.wait_for_exit(), 0);
        const auto shown = boxes.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, r.caption);
        EXPECT_EQ(shown[0].text, r.text);
        EXPECT_EQ(shown[0].style, box_style::ok_system_modal);
        EXPECT_FALSE(finished.load());
        EXPECT_FALSE(handler_entered.load());
    }
}

TEST(error_handler, resume_outside_the_handler_is_error_20_and_the_logic_goes_on) {
    std::atomic<bool> resumed{false};
    std::atomic<int> steps_after{0};
    function_logic logic([&](runtime&) {
        if (resume_to_label()) resumed = true;
        step_end(40);
        steps_after.fetch_add(1);
        step_end(41);
    });
    message_box_script boxes({button_yes});
    host_harness host(logic);
    ASSERT_TRUE(wait_until([&] { return steps_after.load() == 1; }));
    EXPECT_FALSE(resumed.load());
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Unhandled Error #20");
    EXPECT_EQ(shown[0].text, "Line: 40 (in main module)\nRESUME without error\nContinue?");
}

} // namespace
