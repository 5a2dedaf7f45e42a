#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "console/delay_seconds.h"
#include "console/key_ring.h"
#include "console/keyboard.h"
#include "host/host_state.h"
#include "host/statement_event.h"
#include "platform/clock.h"
#include "support/host_harness.h"
#include "text/rt_string.h"

using namespace tervala;
using namespace tervala::test;

namespace {

std::atomic<int64_t> steps{0};
std::mutex keys_lock;
std::string keys_read;

std::string keys_so_far() {
    std::lock_guard guard(keys_lock);
    return keys_read;
}

// Reads keys in a loop of steps, collecting what arrives.
void key_reading_logic() {
    for (int32_t line = 1;; ++line) {
        rt_string* key = read_key();
        if (key->length != 0) {
            std::lock_guard guard(keys_lock);
            keys_read.append(string_view_of(key));
        }
        string_free(key);
        steps.fetch_add(1);
        sleep_ms(1);
        step_end(line);
    }
}

bool program_held() {
    const int64_t before = steps.load();
    sleep_ms(100);
    return steps.load() == before;
}

void press(int32_t code) {
    key_down(code);
    key_up(code);
}

struct keyboard_host_test : ::testing::Test {
    void SetUp() override {
        steps = 0;
        keys_read.clear();
    }
};

TEST_F(keyboard_host_test, read_key_gives_one_or_two_characters) {
    host_harness host(&key_reading_logic);
    press('a');
    press(key_code::left);
    key_down(key_code::left_ctrl);
    press(key_code::left);
    press('a');
    key_up(key_code::left_ctrl);
    key_down(key_code::left_shift);
    press(9);
    key_up(key_code::left_shift);
    EXPECT_TRUE(wait_until([] { return keys_so_far().size() == 8; }));
    EXPECT_EQ(keys_so_far(), std::string("a\0K\0s\x01\0\x0f", 8));
}

TEST_F(keyboard_host_test, pause_holds_the_program_and_the_next_key_only_resumes_it) {
    host_harness host(&key_reading_logic);
    ASSERT_TRUE(wait_until([] { return steps.load() > 5; }));
    press(key_code::pause);
    ASSERT_TRUE(wait_until(program_held, 2s));
    EXPECT_TRUE(program_held());
    press('r');
    ASSERT_TRUE(wait_until([] { return !program_held(); }, 2s));
    press('k');
    EXPECT_TRUE(wait_until([] { return keys_so_far() == "k"; }));
    EXPECT_EQ(keys_so_far(), "k");
}

TEST_F(keyboard_host_test, break_ends_the_program_with_code_0) {
    host_harness host(&key_reading_logic);
    ASSERT_TRUE(wait_until([] { return steps.load() > 5; }));
    press(key_code::break_key);
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_TRUE(host.program_parked());
}

std::atomic<int64_t> delay_taken{-1};
double delay_length = 0;

void delay_logic() {
    const int64_t started = clock_ms();
    delay_seconds(delay_length);
    delay_taken.store(clock_ms() - started);
}

TEST_F(keyboard_host_test, delay_waits_and_keys_typed_meanwhile_stay_in_the_ring) {
    delay_taken = -1;
    delay_length = 0.3;
    host_harness host(&delay_logic);
    press('z');
    ASSERT_TRUE(wait_until([] { return delay_taken.load() >= 0; }));
    EXPECT_GE(delay_taken.load(), 300);
    EXPECT_LT(delay_taken.load(), 1000);
    EXPECT_FALSE(system_key_ring().empty());
}

TEST_F(keyboard_host_test, closing_the_window_during_a_delay_ends_with_code_0) {
    delay_taken = -1;
    delay_length = 100;
    host_harness host(&delay_logic);
    sleep_ms(50);
    const int64_t started = clock_ms();
    host.request_close();
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_LT(clock_ms() - started, 1000);
    EXPECT_EQ(delay_taken.load(), -1);
}

} // namespace
