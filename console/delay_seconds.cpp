/*
 * Waits a given number of seconds on an injected clock, sleeping in slices of at most 9 ms and
 * serving events between slices; the one-argument form binds the platform clock, sleep and
 * statement event.
 */
#include "console/delay_seconds.h"

#include <cmath>

#include "host/statement_event.h"
#include "platform/clock.h"
#include "services/runtime_error.h"

namespace tervala {

void delay_seconds(double seconds, const delay_services& services) {
    int64_t start = services.clock_ms();
    if (pending_error() != 0) return;
    // Written so that NaN is refused too.
    if (!(seconds >= 0 && seconds <= 2147483.647)) {
        raise_error(5);
        return;
    }
    const double target = seconds * 1000.0;
    int64_t previous = start;
    for (;;) {
        const int64_t now = services.clock_ms();
        int64_t elapsed = now - start;
        // For example, start 1000, previous 1500 and now 900 give start 400 and elapsed 500,
        // keeping the 500 ms already waited.
        if (elapsed < 0) {
            // The clock went back: keep the time already waited and count on from now.
            start = now - (previous - start);
            elapsed = now - start;
        }
        previous = now;
        if (static_cast<double>(elapsed) >= target) return;
        double remaining = std::trunc(target - static_cast<double>(elapsed));
        if (remaining < 1) remaining = 1;
        // The last slice sleeps the remainder and returns without reading the clock again; a 25 ms
        // wait, for example, sleeps about 9, 9 and 7.
        if (remaining <= 9) {
            services.sleep_ms(static_cast<int32_t>(remaining));
            return;
        }
        services.sleep_ms(9);
        services.serve_events();
    }
}

namespace {

void sleep_slice(int32_t ms) {
    sleep_ms(static_cast<uint32_t>(ms));
}
void serve_statement_event() {
    statement_event(0, 0, nullptr);
}

constexpr delay_services platform_services{&clock_ms, &sleep_slice, &serve_statement_event};

} // namespace

void delay_seconds(double seconds) {
    delay_seconds(seconds, platform_services);
}

} // namespace tervala
