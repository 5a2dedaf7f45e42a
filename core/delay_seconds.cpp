// Timed pauses that keep serving the statement event.
#include "core/delay_seconds.h"

#include <cmath>

#include <atomic>

#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "platform/clock.h"

namespace tervala {

namespace {

constexpr double longest_delay_s = 2147483.647; // the millisecond count must fit 31 bits
constexpr int32_t slice_ms = 9;                 // longest sleep between two statement events

} // namespace

void delay_seconds(double seconds, const delay_services& services) {
    int64_t start = services.clock_ms();
    if (error_pending()) return;
    // Written so that NaN is refused too.
    if (!(seconds >= 0 && seconds <= longest_delay_s)) {
        raise_error(error_code::illegal_function_call);
        return;
    }
    const double target = seconds * 1000.0;
    int64_t previous = start;
    for (;;) {
        const int64_t now = services.clock_ms();
        int64_t elapsed = now - start;
        if (elapsed < 0) {
            // The clock went back: keep the time already waited and count on from now.
            start = now - (previous - start);
            elapsed = now - start;
        }
        previous = now;
        if (static_cast<double>(elapsed) >= target) return;
        double remaining = std::trunc(target - static_cast<double>(elapsed));
        if (remaining < 1) remaining = 1;
        if (remaining <= slice_ms) {
            services.sleep_ms(static_cast<int32_t>(remaining));
            return;
        }
        services.sleep_ms(slice_ms);
        services.serve_events();
    }
}

namespace {

void sleep_slice(int32_t ms) {
    sleep_ms(static_cast<uint32_t>(ms));
}
void serve_statement_event() {
    statement_event(0);
}

constexpr delay_services platform_services{&clock_ms, &sleep_slice, &serve_statement_event};
std::atomic<const delay_services*> installed{&platform_services};

} // namespace

void delay_seconds(double seconds) {
    delay_seconds(seconds, *installed.load());
}

void set_delay_services(const delay_services* services) {
    installed.store(services != nullptr ? services : &platform_services);
}

} // namespace tervala
