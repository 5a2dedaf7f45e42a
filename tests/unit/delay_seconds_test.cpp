// Timed pauses: the slices they sleep in, the statement events served between them, a clock that
// goes back, and the range check.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/delay_seconds.h"
#include "core/host_state.h"
#include "core/runtime_error.h"

using namespace tervala;

namespace {

// A scripted clock: sleeping advances it; an optional jump back happens once at a given time.
// Static because the services are plain function pointers; each test's fixture resets it.
struct fake_time {
    static inline int64_t now;
    static inline int64_t jump_at;
    static inline int64_t jump_by;
    static inline std::vector<int32_t> sleeps;
    static inline int events;

    static int64_t clock() { return now; }
    static void sleep(int32_t ms) {
        sleeps.push_back(ms);
        now += ms;
        if (jump_at >= 0 && now >= jump_at) {
            now -= jump_by;
            jump_at = -1;
        }
    }
    static void serve() { ++events; }
    static void reset(int64_t start) {
        now = start;
        jump_at = -1;
        jump_by = 0;
        sleeps.clear();
        events = 0;
    }
};

constexpr delay_services fake{fake_time::clock, fake_time::sleep, fake_time::serve};

struct delay_seconds_test : ::testing::Test {
    delay_seconds_test() {
        reset_error_state();
        host_state.reset();
        fake_time::reset(1000);
    }
    ~delay_seconds_test() override {
        reset_error_state();
        host_state.reset();
    }
};

TEST_F(delay_seconds_test, sleeps_in_9_ms_slices_serving_events_between_them) {
    delay_seconds(0.05, fake);
    EXPECT_EQ(fake_time::now, 1050);
    EXPECT_EQ(fake_time::sleeps, (std::vector<int32_t>{9, 9, 9, 9, 9, 5}));
    EXPECT_EQ(fake_time::events, 5);
}

TEST_F(delay_seconds_test, a_clock_that_goes_back_does_not_lengthen_the_wait) {
    fake_time::jump_at = 1020;
    fake_time::jump_by = 500000;
    delay_seconds(0.1, fake);
    int64_t slept = 0;
    for (int32_t ms : fake_time::sleeps)
        slept += ms;
    EXPECT_GE(slept, 100);
    EXPECT_LE(slept, 110);
}

TEST_F(delay_seconds_test, short_and_zero_waits) {
    delay_seconds(0.0005, fake); // 0.5 ms: at least one 1 ms sleep
    EXPECT_EQ(fake_time::sleeps, (std::vector<int32_t>{1}));
    fake_time::reset(0);
    delay_seconds(0, fake);
    EXPECT_TRUE(fake_time::sleeps.empty());
}

TEST_F(delay_seconds_test, out_of_range_raises_5_and_does_not_wait) {
    for (double s : {-1.0, -0.001, 2147483.648, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(s);
        reset_error_state();
        fake_time::reset(0);
        delay_seconds(s, fake);
        EXPECT_EQ(pending_error(), error_code::illegal_function_call);
        EXPECT_TRUE(fake_time::sleeps.empty());
    }
}

TEST_F(delay_seconds_test, the_installed_services_serve_the_one_argument_form) {
    set_delay_services(&fake);
    delay_seconds(0.02);
    set_delay_services(nullptr);
    EXPECT_EQ(fake_time::sleeps, (std::vector<int32_t>{9, 9, 2}));
    // Back on the platform clock: a negative delay is refused before any sleep.
    delay_seconds(-1);
    EXPECT_EQ(pending_error(), error_code::illegal_function_call);
    EXPECT_EQ(fake_time::sleeps.size(), 3u);
}

TEST_F(delay_seconds_test, returns_at_once_while_an_error_is_pending) {
    raise_error(error_code::file_not_found);
    delay_seconds(1, fake);
    EXPECT_TRUE(fake_time::sleeps.empty());
    EXPECT_EQ(pending_error(), error_code::file_not_found);
}

} // namespace
