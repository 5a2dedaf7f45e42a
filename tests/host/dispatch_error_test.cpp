#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>

#include "host/host_state.h"
#include "host/program_thread.h"
#include "host/statement_event.h"
#include "services/runtime_error.h"
#include "support/host_harness.h"
#include "support/message_box_script.h"

using namespace tervala;
using namespace tervala::test;

namespace {

struct report_row {
    int32_t raised;
    int32_t step_line;
    int32_t include_line;
    const char* include_file;
    const char* caption;
    const char* text;
};

// The report shown at the end of a step and answered Yes: exact caption, text and buttons, and
// the program goes on with the error cleared.
TEST(unhandled_error_report, caption_and_text_byte_for_byte) {
    const report_row rows[] = {
        {53, 306, 0, nullptr, "Unhandled Error #53",
         "Line: 306 (in main module)\nFile not found\nContinue?"},
        {0, 12, 0, nullptr, "Unhandled Error #5",
         "Line: 12 (in main module)\nIllegal function call\nContinue?"},
        {-4, 12, 0, nullptr, "Unhandled Error #5",
         "Line: 12 (in main module)\nIllegal function call\nContinue?"},
        {65, 7, 0, nullptr, "Unhandled Error #65",
         "Line: 7 (in main module)\nUnprintable error\nContinue?"},
        {62, -1, 0, nullptr, "Unhandled Error #62",
         "Line: 4294967295 (in main module)\nInput past end of file\nContinue?"},
        {9, 306, 14, "ffta.inc", "Unhandled Error #9",
         "Line: 14 (in ffta.inc)\nSubscript out of range\nContinue?"},
    };
    for (const report_row& r : rows) {
        SCOPED_TRACE(r.raised);
        reset_runtime_state();
        message_box_script boxes({button_yes});
        raise_error(r.raised);
        raise_error(57); // a second failure in the same step is dropped
        statement_event(r.step_line, r.include_line, r.include_file);
        const auto shown = boxes.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, r.caption);
        EXPECT_EQ(shown[0].text, r.text);
        EXPECT_EQ(shown[0].style, box_style::yes_no_system_modal);
        EXPECT_EQ(pending_error(), 0);
        EXPECT_EQ(host_state.event_pending.load(), 0);
        EXPECT_EQ(host_state.exit_requested.load(), 0);
    }
}

TEST(unhandled_error_report, no_box_at_all_continues_like_yes) {
    reset_runtime_state();
    message_box_script boxes({button_none});
    raise_error(53);
    statement_event(306, 0, nullptr);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(pending_error(), 0);
}

std::atomic<int> steps_after_report{0};

void report_then_next_step_logic() {
    raise_error(53);
    step_end(306);
    steps_after_report.fetch_add(1);
    step_end(307);
}

// No and OK both end the program: exit_requested, the thread parks, the next step never runs.
TEST(unhandled_error_report, declining_ends_the_program_with_code_0) {
    for (int32_t answer : {button_no, button_ok}) {
        SCOPED_TRACE(answer);
        steps_after_report = 0;
        message_box_script boxes({answer});
        host_harness host(&report_then_next_step_logic);
        EXPECT_EQ(host.wait_for_exit(), 0);
        EXPECT_EQ(host_state.exit_requested.load(), 1);
        EXPECT_TRUE(host.program_parked());
        EXPECT_EQ(steps_after_report.load(), 0);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

// A program logic with an installed handler that resumes at `retry` after each failed attempt,
// the way a user mistypes a file name again and again. After `handled_target` entries its
// handler itself fails, which must go to the report instead of a second entry.
constexpr int handled_target = 3000;
std::atomic<int> attempts{0};
std::atomic<int> handled{0};
std::atomic<int32_t> seen_number{0};
std::atomic<int32_t> seen_line{0};
std::atomic<double> seen_checkpoint{0};
std::atomic<uintptr_t> first_handler_frame{0};
std::atomic<uintptr_t> last_handler_frame{0};
std::atomic<bool> finished{false};

void handling_logic() {
    int frame_marker = 0;
    if (handler_entry_test()) {
        const int n = handled.fetch_add(1) + 1;
        seen_number = error_number();
        seen_line = error_step_line();
        seen_checkpoint = error_checkpoint();
        const auto frame = reinterpret_cast<uintptr_t>(&frame_marker);
        if (n == 1) first_handler_frame = frame;
        last_handler_frame = frame;
        if (n < handled_target) {
            if (resume_to_label()) goto retry;
        }
        raise_error(62); // fails inside the handler
        step_end(900);
        finished = true;
        return;
    }
    error_state.installed_error_handler = 1;
    step_end(10);
retry:
    attempts.fetch_add(1);
    pass_checkpoint(20);
    step_end(305);
    raise_error(53);
    step_end(306);
    finished = true; // never reached while the handler takes the error
}

TEST(error_handler,
     handled_errors_reenter_without_growing_the_stack_and_handler_errors_are_reported) {
    attempts = 0;
    handled = 0;
    finished = false;
    message_box_script boxes({button_yes});
    host_harness host(&handling_logic);
    ASSERT_TRUE(wait_until([] { return finished.load(); }, 20s));
    EXPECT_EQ(attempts.load(), handled_target);
    EXPECT_EQ(handled.load(), handled_target);
    EXPECT_EQ(seen_number.load(), 53);
    EXPECT_EQ(seen_line.load(), 306);
    EXPECT_EQ(seen_checkpoint.load(), 20.0);
    EXPECT_EQ(first_handler_frame.load(), last_handler_frame.load());
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Unhandled Error #62");
    EXPECT_EQ(shown[0].text, "Line: 900 (in main module)\nInput past end of file\nContinue?");
}

void memory_family_logic() {
    (void)handler_entry_test();
    error_state.installed_error_handler = 1;
    step_end(10);
    raise_error(305);
    step_end(12);
    finished = true;
}

TEST(error_handler, memory_family_error_is_never_handled_and_ends_with_code_0) {
    finished = false;
    message_box_script boxes({button_ok});
    host_harness host(&memory_family_logic);
    EXPECT_EQ(host.wait_for_exit(), 0);
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Critical Error #305");
    EXPECT_EQ(shown[0].text, "Line: 12 (in main module)\nSource memory has been freed");
    EXPECT_EQ(shown[0].style, box_style::ok);
    EXPECT_EQ(error_state.in_error_handler, 0);
    EXPECT_FALSE(finished.load());
}

void division_by_zero_logic() {
    raise_error(53);
    raise_error(11);
    finished = true;
}

TEST(error_handler, critical_error_while_another_is_pending_ends_with_division_by_zero) {
    finished = false;
    message_box_script boxes({button_ok});
    host_harness host(&division_by_zero_logic);
    EXPECT_EQ(host.wait_for_exit(), 0);
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Critical Error");
    EXPECT_EQ(shown[0].text, "Division by zero");
    EXPECT_EQ(shown[0].style, box_style::ok_system_modal);
    EXPECT_FALSE(finished.load());
}

void unknown_handler_logic() {
    if (handler_entry_test()) {
        finished = true;
        return;
    }
    error_state.installed_error_handler = 2;
    raise_error(53);
    step_end(306);
}

TEST(error_handler, entry_without_handler_one_ends_with_code_99) {
    finished = false;
    message_box_script boxes;
    host_harness host(&unknown_handler_logic);
    EXPECT_EQ(host.wait_for_exit(), 99);
    EXPECT_FALSE(finished.load());
    EXPECT_TRUE(boxes.shown().empty());
}

void resume_outside_handler_logic() {
    if (resume_to_label()) finished = true;
    step_end(40);
    attempts.fetch_add(1);
    step_end(41);
}

TEST(error_handler, resume_outside_the_handler_is_error_20_and_the_logic_goes_on) {
    finished = false;
    attempts = 0;
    message_box_script boxes({button_yes});
    host_harness host(&resume_outside_handler_logic);
    ASSERT_TRUE(wait_until([] { return attempts.load() == 1; }));
    EXPECT_FALSE(finished.load());
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Unhandled Error #20");
    EXPECT_EQ(shown[0].text, "Line: 40 (in main module)\nRESUME without error\nContinue?");
}

} // namespace
