// Keys through the running host: read by the program logic, the Pause and Break keys, and keys
// and the close button during a timed delay.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "console/keyboard.h"
#include "core/delay_seconds.h"
#include "core/host_state.h"
#include "core/statement_event.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// Reads keys in a loop of steps, collecting what arrives.
class key_reading_logic final : public program_logic {
  public:
    void main(runtime& rt) override {
        for (int32_t line = 1;; ++line) {
            if (auto key = rt.con.keys.read_key()) {
                std::lock_guard guard(lock_);
                read_ += key_text(*key);
            }
            steps.fetch_add(1);
            sleep_ms(1);
            step_end(line);
        }
    }
    std::string keys_so_far() {
        std::lock_guard guard(lock_);
        return read_;
    }

    std::atomic<int64_t> steps{0};

  private:
    std::mutex lock_;
    std::string read_;
};

void press(keyboard& keys, int32_t code) {
    keys.key_down(code);
    keys.key_up(code);
}

TEST(keyboard_host_test, read_key_gives_one_or_two_characters) {
    key_reading_logic logic;
    host_harness host(logic);
    keyboard& keys = host.con().keys;
    press(keys, 'a');
    press(keys, key_code::left);
    keys.key_down(key_code::left_ctrl);
    press(keys, key_code::left);
    press(keys, 'a');
    keys.key_up(key_code::left_ctrl);
    keys.key_down(key_code::left_shift);
    press(keys, key_code::tab);
    keys.key_up(key_code::left_shift);
    EXPECT_TRUE(wait_until([&] { return logic.keys_so_far().size() == 8; }));
    EXPECT_EQ(logic.keys_so_far(), std::string("a\0K\0s\x01\0\x0f", 8));
}

TEST(keyboard_host_test, pause_holds_the_program_and_the_next_key_only_resumes_it) {
    key_reading_logic logic;
    host_harness host(logic);
    keyboard& keys = host.con().keys;
    ASSERT_TRUE(wait_until([&] { return logic.steps.load() > 5; }));
    press(keys, key_code::pause);
    // The program thread has taken the event (it lowers event_pending first) and waits while
    // paused: no step ends until the next key.
    ASSERT_TRUE(wait_until([] { return !host_state.event_pending.load(); }));
    ASSERT_TRUE(host_state.paused.load());
    const int64_t held_at = logic.steps.load();
    sleep_ms(50);
    EXPECT_EQ(logic.steps.load(), held_at);
    press(keys, 'r');
    EXPECT_FALSE(host_state.paused.load());
    EXPECT_TRUE(wait_until([&] { return logic.steps.load() > held_at + 2; }));
    press(keys, 'k');
    EXPECT_TRUE(wait_until([&] { return logic.keys_so_far() == "k"; }));
    EXPECT_EQ(logic.keys_so_far(), "k");
}

TEST(keyboard_host_test, break_ends_the_program_with_code_0) {
    key_reading_logic logic;
    host_harness host(logic);
    ASSERT_TRUE(wait_until([&] { return logic.steps.load() > 5; }));
    press(host.con().keys, key_code::break_key);
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_TRUE(host.program_parked());
}

TEST(keyboard_host_test, a_delay_leaves_the_keys_typed_before_it_in_the_ring) {
    std::atomic<bool> typed{false};
    std::atomic<bool> delayed{false};
    std::string after_delay;
    function_logic logic([&](runtime& rt) {
        while (!typed.load())
            sleep_ms(1);
        delay_seconds(2);
        while (auto key = rt.con.keys.read_key())
            after_delay += key_text(*key);
        delayed.store(true);
    });
    host_harness host(logic);
    press(host.con().keys, 'z');
    press(host.con().keys, 'w');
    typed.store(true);
    ASSERT_TRUE(wait_until([&] { return delayed.load(); }));
    EXPECT_EQ(after_delay, "zw");
}

TEST(keyboard_host_test, closing_the_window_during_a_delay_ends_with_code_0) {
    std::atomic<bool> delaying{false};
    std::atomic<bool> delay_returned{false};
    function_logic logic([&](runtime&) {
        delaying.store(true);
        delay_seconds(100);
        delay_returned.store(true);
    });
    harness_options real_time;
    real_time.instant_delays = false; // the delay must still run when the window closes
    host_harness host(logic, std::move(real_time));
    ASSERT_TRUE(wait_until([&] { return delaying.load(); }));
    host.request_close();
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    // The delay served the stop: the program thread parked instead of keeping the exit waiting.
    EXPECT_TRUE(host.program_parked());
    EXPECT_FALSE(delay_returned.load());
}

} // namespace
